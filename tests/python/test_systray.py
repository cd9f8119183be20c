# The tray icon module with the real tray library. Under Xvfb there is no tray host, so the icon
# never shows: these tests cover the icon image, the menu and its actions, the missing-library
# path, and that nothing blocks or crashes the Tk main loop.
import os
import sys
import threading
import time

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "runtime"))
import kelo_systray  # noqa: E402

pystray = pytest.importorskip("pystray")
from PIL import Image  # noqa: E402

MENU = [
    {"id": "show", "text": "显示", "kind": "item"},
    {"id": "s1", "text": "", "kind": "sep"},
    {"id": "more", "text": "更多", "kind": "item", "children": [
        {"id": "c", "text": "勾选", "kind": "check", "shortcut": "Ctrl+K"},
        {"id": "deep", "text": "再深一层", "kind": "item", "children": [
            {"id": "bare", "text": "", "kind": "item"},
            {"id": "", "text": "", "kind": "check"},
        ]},
    ]},
]


def walk(menu):
    """The pystray menu as nested (text, checked, submenu) tuples; separators as "-"."""
    out = []
    for item in menu.items:
        if item is pystray.Menu.SEPARATOR:
            out.append("-")
        elif item.submenu is not None:
            out.append((item.text, walk(item.submenu)))
        else:
            out.append((item.text, item.checked))
    return out


def find(menu, text):
    for item in menu.items:
        if item is pystray.Menu.SEPARATOR:
            continue
        if item.text == text:
            return item
        if item.submenu is not None:
            hit = find(item.submenu, text)
            if hit is not None:
                return hit
    return None


@pytest.fixture
def clicks():
    return []


@pytest.fixture
def tray(root, clicks):
    t = kelo_systray.SysTray(root, MENU, icon=None, title="Demo", on_item=clicks.append)
    yield t
    t.exit()


def built(tray):
    return pystray.Menu(*tray._build_menu(pystray, tray.menu))


def test_menu_is_built_recursively_with_text_fallbacks(tray):
    # separators, submenus at any depth, check items showing their state, empty texts falling
    # back to the id and then to "菜单"
    assert walk(built(tray)) == [
        ("显示", None),
        "-",
        ("更多", [("勾选", False), ("再深一层", [("bare", None), ("菜单", False)])]),
    ]


def test_choosing_entries_toggles_checks_and_reports_the_id(tray, clicks):
    menu = built(tray)
    find(menu, "显示")(None)
    check = find(menu, "勾选")
    check(None)
    assert check.checked is True
    check(None)
    assert check.checked is False
    find(menu, "bare")(None)
    assert clicks == ["show", "c", "c", "bare"]
    assert tray.checked == {"c": False}


def test_handler_errors_are_printed_with_traceback(root, capsys):
    def broken(item_id):
        raise ValueError("坏了 " + item_id)
    tray = kelo_systray.SysTray(root, MENU, on_item=broken)
    find(built(tray), "勾选")(None)                      # must not raise
    err = capsys.readouterr().err
    assert "Traceback" in err and "ValueError: 坏了 c" in err
    assert tray.checked["c"] is True


@pytest.mark.parametrize("icon", [None, "missing.png", "broken"])
def test_fallback_icon_when_the_file_cannot_be_opened(root, tmp_path, icon):
    if icon == "broken":
        icon = str(tmp_path / "broken.png")
        with open(icon, "wb") as f:
            f.write(b"not an image")
    img = kelo_systray.SysTray(root, MENU, icon=icon)._load_image()
    assert img.size == (64, 64)
    blue, white = (43, 109, 227), (255, 255, 255)
    assert img.getpixel((32, 32)) == blue              # inside the square
    assert img.getpixel((2, 2)) == blue
    for xy in [(18, 18), (46, 46), (21, 32), (32, 44)]:  # the 4-pixel outline
        assert img.getpixel(xy)[:3] == white, xy
    assert img.getpixel((23, 32)) == blue


def test_icon_file_is_used_when_it_opens(root, tmp_path):
    path = str(tmp_path / "ico.png")
    Image.new("RGBA", (32, 24), (200, 10, 10, 255)).save(path)
    img = kelo_systray.SysTray(root, MENU, icon=path)._load_image()
    assert img.size == (32, 24) and img.getpixel((5, 5)) == (200, 10, 10, 255)


def test_missing_library_prints_the_install_hint(root, monkeypatch, capsys):
    monkeypatch.setitem(sys.modules, "pystray", None)
    tray = kelo_systray.SysTray(root, MENU)
    assert tray.run() is False
    assert capsys.readouterr().out.strip() == "[Kelo] 没装 pystray，托盘图标不显示。安装：pip install pystray pillow"
    assert tray.icon is None and tray.thread is None


def test_empty_menu_does_nothing(root, monkeypatch, capsys):
    monkeypatch.setitem(sys.modules, "pystray", None)   # not even the hint: nothing is imported
    tray = kelo_systray.SysTray(root, [])
    assert tray.run() is False
    assert capsys.readouterr().out == "" and tray.thread is None


def test_run_returns_at_once_and_the_loop_runs_on_a_daemon_thread(root, capsys):
    # without a tray host the library fails inside its loop; the Tk loop must carry on
    tray = kelo_systray.SysTray(root, MENU, title="Demo")
    start = time.monotonic()
    assert tray.run() is True
    assert time.monotonic() - start < 2
    assert tray.thread.daemon and tray.thread is not threading.current_thread()
    assert tray.run() is False                          # a second run starts no second loop
    tray.thread.join(10)
    root.update()
    start = time.monotonic()
    tray.exit()
    assert time.monotonic() - start < 1 and tray.icon is None
    tray.exit()                                         # twice is harmless


def test_window_operations_and_fun_wrappers(root, fun):
    tray = kelo_systray.SysTray(root, MENU)
    fun.set_systray(tray)
    root.withdraw()
    root.update()
    fun.systray_show()
    root.update()
    assert root.state() == "normal"
    fun.systray_exit()
    assert not root.winfo_exists()


@pytest.mark.parametrize("exit_with_window", [True, False])
def test_closing_the_window_removes_the_icon_only_when_asked(tk_app, exit_with_window):
    import tkinter as tk
    win = tk.Toplevel(tk_app)
    tray = kelo_systray.SysTray(win, MENU, exit_with_window=exit_with_window)
    assert tray.run() is True
    icon = tray.icon
    start = time.monotonic()
    win.destroy()               # the loop is still starting: stopping it may not hold up the window
    assert time.monotonic() - start < 2.5
    assert tray.icon is (None if exit_with_window else icon)
    tray.exit()


PROGRAM = r'''
import tkinter as tk
import Fun
import ButtonNav
import MenuList
import MultiPage
import kelo_systray

root = tk.Tk()
root.geometry("600x400")
Fun.root = root
ticks = []

def tick():
    ticks.append(1)
    root.after(20, tick)

def _tray_click(item_id):
    print("tray", item_id)

Carousel1 = tk.Canvas(root, bg="#ffffff", highlightthickness=0)
Carousel1.place(x=0, y=0, width=300, height=200)
Carousel1.mp = MultiPage.MultiPage(Carousel1)
Carousel1.mp.SetShowBar(True)
Carousel1.mp.SetTitleColor("#ffffff")
Carousel1.mp.AddPage("a.png", "第一页")
Carousel1.mp.AddPage("b.png")
Carousel1.mp.Play(200)
Carousel1.mp.SetChangeCallBackFunction(lambda i: print("page", i))
Menu1 = tk.Frame(root, bg="#ffffff", highlightthickness=0)
Menu1.place(x=300, y=0, width=200, height=300)
Menu1.menu = MenuList.MenuList(Menu1)
Menu1.menu.SetFont(("Microsoft YaHei UI", 11), ("Microsoft YaHei UI", 10))
Menu1.menu.SetItemHeight(34, 30)
Menu1.menu.SetIndent(20)
Menu1.menu.SetIconSize(16)
Menu1.menu.SetShowArrow(True)
Menu1.menu.SetColors(bg="#ffffff", fg="#16202f", child_fg="#4a5568", hover_bg="#eaf1fe", select_bg="#dbe8ff", select_fg="#1a56c4")
Menu1.menu.AddItem("文件", "a.png", tip="文件操作")
Menu1.menu.AddChild("文件", "保存", "a.png", tip="存盘")
Menu1.menu.ExpandAll()
Menu1.menu.SetSelectCallBackFunction(lambda key: print("menu", key))
Nav1 = tk.Frame(root, bg="#eef2f8", highlightthickness=0)
Nav1.place(x=0, y=300, width=300, height=46)
Nav1.nav = ButtonNav.ButtonNav(Nav1)
Nav1.nav.SetLayout("horizontal")
Nav1.nav.SetGap(0)
Nav1.nav.SetPadding(14)
Nav1.nav.SetFont(("Microsoft YaHei UI", 11))
Nav1.nav.SetNormalStyle(bg="#eef2f8", fg="#33415c", image="b.png")
Nav1.nav.SetActiveStyle(font=("Microsoft YaHei UI", 11, "bold"), bg="#2b6de3", fg="#ffffff", image="a.png")
Nav1.nav.Add("首页", "home")
Nav1.nav.Add("我的")
Nav1.nav.SetIndex(1)
Nav1.nav.SetSelectCallBackFunction(lambda i: print("nav", i))

sysTray = kelo_systray.SysTray(root, [{"id": "show", "text": "显示", "kind": "item"}, {"id": "s1", "text": "", "kind": "sep"},
    {"id": "more", "text": "更多", "kind": "item", "children": [{"id": "c", "text": "勾选", "kind": "check", "shortcut": "Ctrl+K"}]}],
    icon=Fun.path_of("ico.png"), title="Demo", on_item=_tray_click, exit_with_window=False)
Fun.set_systray(sysTray)
sysTray.run()

def finish():
    print("ticks", len(ticks), "menu rows", len(Menu1.menu._rows), "nav", Nav1.nav.GetText(), flush=True)
    root.destroy()

root.after(0, tick)
root.after(1000, finish)
root.mainloop()
print("done", flush=True)
'''


def test_a_program_using_every_module_runs_and_exits(tmp_path):
    # the modules as they sit in a generated project, next to Fun.py: the tray (which cannot show
    # here) neither blocks the main loop nor keeps the program alive after the window is gone
    import shutil
    import subprocess
    runtime = os.path.join(os.path.dirname(__file__), "..", "..", "runtime")
    for name in ("Fun.py", "kelo_fun_more.py", "MultiPage.py", "MenuList.py", "ButtonNav.py", "kelo_systray.py"):
        shutil.copy(os.path.join(runtime, name), tmp_path / name)
    (tmp_path / "Resources").mkdir()
    Image.new("RGB", (64, 48), (200, 80, 60)).save(tmp_path / "Resources" / "a.png")
    Image.new("RGB", (48, 64), (60, 160, 90)).save(tmp_path / "Resources" / "b.png")
    (tmp_path / "main.py").write_text(PROGRAM, encoding="utf-8")
    run = subprocess.run([sys.executable, "main.py"], cwd=tmp_path, capture_output=True, text=True,
                         timeout=30, env=dict(os.environ, PYTHONIOENCODING="utf-8"))
    assert run.returncode == 0, run.stderr
    lines = run.stdout.splitlines()
    assert "done" in lines
    assert "page 1" in lines                       # the carousel kept switching
    summary = next(line for line in lines if line.startswith("ticks"))
    assert int(summary.split()[1]) > 10            # the Tk loop kept running beside the tray thread
    assert summary.endswith("menu rows 2 nav 我的")
