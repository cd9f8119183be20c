# Forms and navigation: finding a form's build/open functions, embedding, dialogs of forms,
# replacing the main window's content, custom title bars.
import sys
import tkinter as tk

import pytest

FORM2 = '''
import tkinter as tk
import Fun


def build_form2(parent):
    _prev_form = Fun.set_form("Form2")
    form = tk.Frame(parent, bg="#ffffff")
    form.place(x=0, y=0, relwidth=1, relheight=1)
    Fun.register("Form2", form)
    label = tk.Label(form, text="二")
    label.place(x=1, y=1)
    Fun.register("Label1", label)
    Fun.set_form(_prev_form)
    return form


def open_form2():
    win = tk.Toplevel(Fun.root)
    Fun.register("Form2_win", win)
    build_form2(win)
    return win
'''

# the first form's module is named after the project, its functions after the form
MYAPP = '''
import tkinter as tk
import Fun


def build_login_form(root):
    _prev_form = Fun.set_form("LoginForm")
    form = tk.Frame(root)
    form.place(x=0, y=0, relwidth=1, relheight=1)
    Fun.register("LoginForm", form)
    Fun.set_form(_prev_form)
    return form
'''


@pytest.fixture
def modules(tmp_path, monkeypatch):
    (tmp_path / "Form2.py").write_text(FORM2, encoding="utf-8")
    (tmp_path / "MyApp.py").write_text(MYAPP, encoding="utf-8")
    (tmp_path / "NoBuild.py").write_text("X = 1\n", encoding="utf-8")
    monkeypatch.syspath_prepend(str(tmp_path))
    yield
    for name in ("Form2", "MyApp", "NoBuild"):
        sys.modules.pop(name, None)


@pytest.mark.parametrize("name, key, snake", [
    ("Form1", "form1", "form1"),
    ("LoginForm", "login_form", "login_form"),
    ("HTTPServer", "http_server", "httpserver"),
    ("main", "main_form", "main"),
    ("1号窗体", "_1号窗体", "_1号窗体"),
    ("my-form 2", "my_form_2", "my_form_2"),
    ("", "form", "form"),
])
def test_form_key_forms(fun, name, key, snake):
    assert fun._form_key(name) == key and fun._snake(name) == snake


def test_embed_form_into_frame(fun, form, root, modules):
    host = tk.Frame(form)
    fun.register("Host", host)
    old = tk.Label(host)
    assert fun.embed_form("Host", "Form2") is host
    assert not old.winfo_exists()                                   # the container is emptied first
    assert fun.get("Label1", uiName="Form2").master.master is host
    assert fun.current_form() == ""                                  # the build restored it


def test_embed_form_into_paned_window_reuses_its_pane(fun, form, root, modules):
    pw = tk.PanedWindow(form)
    first = fun.embed_form(pw, "Form2")
    again = fun.embed_form(pw, "Form2")
    assert first is again and len(pw.panes()) == 1


@pytest.mark.parametrize("parent, name, message", [
    ("Nowhere", "Form2", "[Fun] 找不到容器控件: Nowhere"),
    ("Host", "NoSuchModule", "[Fun] 找不到窗体模块: NoSuchModule"),
    ("Host", "NoBuild", "[Fun] 窗体模块里没有 build_ 函数: NoBuild"),
])
def test_embed_form_failures(fun, form, modules, capsys, parent, name, message):
    fun.register("Host", tk.Frame(form))
    assert fun.embed_form(parent, name) is None
    assert message in capsys.readouterr().out


def test_form_dialogs(fun, form, root, modules):
    win = fun.GoToUIDialog("Form1", "Form2")
    assert isinstance(win, tk.Toplevel) and fun.get("Form2_win") is win
    popup = fun.PopupUIDialog("Form1", "Form2")
    root.update()
    assert popup.grab_current() is popup
    popup.grab_release()
    fun.DestroyUI("form2")                                           # its own window, not the main one
    assert not popup.winfo_exists() and root.winfo_exists()


def test_go_to_ui_replaces_main_window_content(fun, form, root, modules):
    dialog = tk.Toplevel(root)
    built = fun.GoToUI("Form1", "MyApp")
    assert not form.winfo_exists() and dialog.winfo_exists()
    assert built is fun.get("LoginForm") and built.master is root
    host = tk.Frame(built)
    fun.register("Slot", host)
    assert fun.LoadUIInWidget("LoginForm", "Slot", "Form2").master is host
    assert fun.GoToUI("Form1", "Missing") is None


def test_custom_title_bar(fun, root):
    assert fun.minimize() is False and fun.maximize() is False
    bar = tk.Frame(root)
    fun.attach_titlebar(root, bar)
    before = root.geometry()
    assert fun.maximize() is True
    root.update()
    assert root.geometry() == "%dx%d+0+0" % (root.winfo_screenwidth(), root.winfo_screenheight())
    fun.maximize()
    root.update()
    assert root.geometry() == before
    assert fun.close_window() is True and not root.winfo_exists()


def test_main_window_helpers(fun, root):
    ran = []
    assert fun.after("10", lambda: ran.append(1)) is not None
    root.after(50)
    root.update()
    assert ran == [1]
    fun.set_title("标题")
    fun.SetWindowTransparency(0.5)
    assert root.title() == "标题"
    fun.center()
    root.update()
    assert abs(root.winfo_x() - (root.winfo_screenwidth() - 400) // 2) <= 1
    assert fun.GetUIRootSize() == (400, 300)
    fun.HideUI()
    root.update()
    assert root.state() == "withdrawn"
    fun.systray_show()                                              # no tray: deiconify the window
    root.update()
    assert root.state() == "normal"
