# -*- coding: utf-8 -*-
# ==========================================================
# kelo_systray.py —— 任务栏托盘图标和托盘菜单（Kelo「窗体 / 托盘菜单」用）
# 由 Kelo 自动生成，请勿修改。
# 依赖：pystray + Pillow；没装也不会崩，只是不显示托盘图标
# 安装：pip install pystray pillow
# 托盘的消息循环跑在后台线程上，不会卡住 tkinter 的主循环。
# ==========================================================
import threading
import traceback

_MISSING = "[Kelo] 没装 pystray，托盘图标不显示。安装：pip install pystray pillow"
_ICON_BLUE = (43, 109, 227)
_STOP_WAIT = 1.0                 # 去掉图标时主线程最多等这么久（秒）


def _fallback_image():
    """图标文件打不开时用的图标：64×64 蓝底，中间一个白色方框。"""
    from PIL import Image, ImageDraw
    img = Image.new("RGB", (64, 64), _ICON_BLUE)
    ImageDraw.Draw(img).rectangle((18, 18, 46, 46), outline=(255, 255, 255), width=4)
    return img


class SysTray:
    """托盘图标：menu 是生成代码写好的菜单树 [{"id", "text", "kind", "children"}]，kind 为 item / sep / check。"""

    def __init__(self, root, menu, icon=None, title="Kelo", on_item=None, exit_with_window=False):
        self.root = root
        self.menu = list(menu or [])
        self.icon_path = icon
        self.title = title or "Kelo"
        self.on_item = on_item
        self.exit_with_window = bool(exit_with_window)
        self.checked = {}            # 勾选项 id → 是否勾上（一开始都没勾）
        self.icon = None             # pystray.Icon
        self.thread = None
        if self.exit_with_window and root is not None:
            try:
                root.bind("<Destroy>", self._on_root_destroy, add="+")
            except Exception:
                pass

    # ---------------- 菜单 ----------------
    def _load_image(self):
        try:
            from PIL import Image
            with Image.open(self.icon_path) as src:
                src.load()
                return src.copy()
        except Exception:
            return _fallback_image()

    def _build_menu(self, pystray, entries):
        """把菜单树变成 pystray 的菜单项：分隔线、带子项的做成子菜单、勾选项显示勾选状态。"""
        items = []
        for entry in entries:
            if not isinstance(entry, dict):
                continue
            kind = entry.get("kind") or "item"
            if kind == "sep":
                items.append(pystray.Menu.SEPARATOR)
                continue
            item_id = entry.get("id") or ""
            text = entry.get("text") or item_id or "菜单"
            children = entry.get("children") or []
            if children:
                items.append(pystray.MenuItem(text, pystray.Menu(*self._build_menu(pystray, children))))
            elif kind == "check":
                items.append(pystray.MenuItem(text, self._action(item_id, True), checked=self._state(item_id)))
            else:
                items.append(pystray.MenuItem(text, self._action(item_id, False)))
        return items

    def _action(self, item_id, is_check):
        def action(_icon, _item):
            self.choose(item_id, is_check)
        return action

    def _state(self, item_id):
        def checked(_item):
            return self.checked.get(item_id, False)
        return checked

    def choose(self, item_id, is_check=False):
        """选了一个菜单项：勾选项先切换勾选状态，再调用 on_item(item_id)；出错只打印，不让托盘线程退出。"""
        if is_check:
            self.checked[item_id] = not self.checked.get(item_id, False)
        if self.on_item is None:
            return
        try:
            self.on_item(item_id)
        except Exception:
            traceback.print_exc()

    # ---------------- 运行 ----------------
    def run(self):
        """显示托盘图标（后台线程）；没有菜单什么都不做，没装 pystray 只打印一句提示。"""
        if not self.menu or self.icon is not None:
            return False
        try:
            import pystray
        except ImportError:
            print(_MISSING)
            return False
        except Exception as e:
            print("[Kelo] 托盘图标不显示：%s" % (e,))
            return False
        try:
            self.icon = pystray.Icon("kelo_tray", self._load_image(), self.title,
                                     pystray.Menu(*self._build_menu(pystray, self.menu)))
        except Exception as e:
            print("[Kelo] 托盘图标不显示：%s" % (e,))
            self.icon = None
            return False
        self.thread = threading.Thread(target=self._loop, name="kelo-systray", daemon=True)
        self.thread.start()
        return True

    def _loop(self):
        try:
            self.icon.run()
        except Exception as e:
            # 系统没有托盘区（比如没有桌面环境）时只是不显示
            print("[Kelo] 托盘图标不显示：%s" % (e,))

    def exit(self):
        """只去掉托盘图标，程序继续。"""
        icon, self.icon = self.icon, None
        if icon is None or self.thread is None or not self.thread.is_alive():
            return  # 托盘循环没起来（或已经结束），没有要去掉的图标
        # pystray 停止时要等它的准备线程，托盘还没准备好时会白等好几秒；
        # 放到另一个线程里停，主线程最多等 1 秒，界面不会卡住
        stopper = threading.Thread(target=self._stop_icon, args=(icon,), name="kelo-systray-stop", daemon=True)
        stopper.start()
        stopper.join(_STOP_WAIT)

    @staticmethod
    def _stop_icon(icon):
        try:
            icon.stop()
        except Exception:
            pass

    def exit_app(self):
        """去掉托盘图标并关掉主窗口，程序结束。"""
        self.exit()
        if self.root is None:
            return
        try:
            self.root.quit()
        except Exception:
            pass
        try:
            self.root.destroy()
        except Exception:
            pass

    def show_window(self):
        """把主窗口从托盘里叫出来。"""
        if self.root is None:
            return
        try:
            self.root.deiconify()
            self.root.lift()
        except Exception:
            pass

    def _on_root_destroy(self, e):
        if e.widget is self.root:
            self.exit()
