# The extension widgets on real Tk widgets: the picture carousel (MultiPage), the two-level menu
# list (MenuList) and the navigation button bar (ButtonNav).
import copy
import os
import sys
import time
import tkinter as tk
import tkinter.font

import pytest

from conftest import add

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "runtime"))
import ButtonNav  # noqa: E402
import MenuList  # noqa: E402
import MultiPage  # noqa: E402


def pump(widget, seconds, until=None):
    """Runs the Tk loop for up to `seconds`, stopping early once until() is true."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        widget.update()
        if until is not None and until():
            return True
        time.sleep(0.005)
    return until() if until is not None else True


def png(path, size, color="#3366cc", right=None):
    """A PNG file of `size`; with `right` the right half gets that colour."""
    w, h = size
    img = tk.PhotoImage(width=w, height=h)
    img.put(color, to=(0, 0, w, h))
    if right:
        img.put(right, to=(w // 2, 0, w, h))
    img.write(str(path), format="png")
    return str(path)


def texts(canvas):
    return [canvas.itemcget(i, "text") for i in canvas.find_all() if canvas.type(i) == "text"]


def span(canvas, tag):
    """(left, top, right, bottom) of all items carrying tag, from their coordinates."""
    xs, ys = [], []
    for item in canvas.find_withtag(tag):
        c = canvas.coords(item)
        xs += c[0::2]
        ys += c[1::2]
    return min(xs), min(ys), max(xs), max(ys)


# ---------------- carousel ----------------
@pytest.fixture
def carousel(root):
    canvas = tk.Canvas(root, bg="#ffffff", highlightthickness=0)
    canvas.place(x=0, y=0, width=300, height=200)
    root.update()
    mp = MultiPage.MultiPage(canvas)
    changes = []
    mp.SetChangeCallBackFunction(changes.append)
    mp.changes = changes
    return mp


def titles(mp):
    return [item[0] for item in mp.GetItemArray()]


# Each case: operations after pages a, b, c were added (current a), then the expected page order,
# current index and change callbacks. Catches off-by-one shifts of the current page on insert and
# delete, negative and out-of-range indexes, missing or extra callbacks.
@pytest.mark.parametrize("ops, order, index, changes", [
    ([], "abc", 0, []),
    ([("AddPage", "", "x", 0)], "xabc", 1, []),                     # inserted before current: shift
    ([("SetIndex", 1), ("AddPage", "", "x", 1)], "axbc", 2, [1]),   # inserted at current: shift
    ([("AddPage", "", "x", 2)], "abxc", 0, []),                     # after current: no shift
    ([("AddPage", "", "x", 99)], "abcx", 0, []),                    # out of range: appended
    ([("AddPage", "", "x", -5)], "abcx", 0, []),
    ([("DelPage",)], "ab", 0, []),                                  # -1 = last
    ([("DelPage", -3)], "bc", 0, []),                               # counts from the end
    ([("DelPage", 3)], "abc", 0, []),                               # out of range: nothing
    ([("SetIndex", 2), ("DelPage", 2)], "ab", 1, [2]),              # current (last) page deleted
    ([("SetIndex", 2), ("DelPage", 0)], "bc", 1, [2]),              # page before current deleted
    ([("SetIndex", 1), ("DelPage", 1)], "ac", 1, [1]),              # current deleted, next takes its place
    ([("SetIndex", -1)], "abc", 2, [2]),                            # modulo the count
    ([("SetIndex", 7)], "abc", 1, [1]),
    ([("SetIndex", 0)], "abc", 0, []),                              # unchanged page: no callback
    ([("Last",), ("Next",), ("Next",)], "abc", 1, [2, 0, 1]),       # both wrap
    ([("Clear",), ("SetIndex", 1)], "", -1, []),
])
def test_page_index_arithmetic(carousel, ops, order, index, changes):
    for title in "abc":
        carousel.AddPage("", title)
    for name, *args in ops:
        getattr(carousel, name)(*args)
    assert "".join(titles(carousel)) == order
    assert carousel.GetIndex() == index
    assert carousel.changes == changes


def test_add_page_returns_position_and_first_page_becomes_current(root):
    mp = MultiPage.MultiPage()            # no canvas yet: pages still count
    assert mp.GetIndex() == -1
    assert mp.AddPage("", "a") == 0
    assert mp.GetIndex() == 0
    assert mp.AddPage("", "b") == 1
    assert mp.AddPage("", "c", 1) == 1
    assert titles(mp) == ["a", "c", "b"] and mp.Count() == 3


def test_single_page_has_no_bar_and_never_advances(carousel):
    # one page: neither the indicator bar nor the auto-play may do anything
    carousel.AddPage("", "only")
    carousel.Play(100)
    pump(carousel.Canvas, 0.35)
    assert carousel.GetIndex() == 0 and carousel.changes == []
    assert carousel.Canvas.find_withtag("mp_bar") == ()
    carousel.AddPage("", "second")
    assert carousel.Canvas.find_withtag("mp_bar") != ()
    carousel.SetShowBar(False)
    assert carousel.Canvas.find_withtag("mp_bar") == ()


def test_play_advances_on_its_own_and_stop_ends_it(carousel):
    for title in "abc":
        carousel.AddPage("", title)
    carousel.Play(20)                     # clamped to 100 ms
    assert carousel.SwitchDelay == 100
    assert pump(carousel.Canvas, 2, until=lambda: len(carousel.changes) >= 2)
    assert carousel.changes[:2] == [1, 2]
    carousel.Stop()
    seen = len(carousel.changes)
    pump(carousel.Canvas, 0.3)
    assert len(carousel.changes) == seen and not carousel.Playing


def test_a_late_tick_keeps_the_fixed_schedule(carousel):
    # a tick that runs 0.2 s late schedules the next switch 1 s after the previous due time,
    # not 1 s after now (drift would add the lateness to every following page)
    for title in "abc":
        carousel.AddPage("", title)
    carousel.Play(1000)
    carousel._cancel_timer()
    due = time.monotonic() - 0.2
    carousel._next_at = due
    carousel._tick()
    assert carousel.GetIndex() == 1
    assert carousel._next_at == pytest.approx(due + 1.0)
    assert carousel._timer is not None


def test_after_a_long_stall_only_one_page_advances(carousel):
    # a minimised hour: the overdue timer moves one page and starts counting from now
    for title in "abcde":
        carousel.AddPage("", title)
    carousel.Play(100)
    carousel._next_at = time.monotonic() - 3600
    assert pump(carousel.Canvas, 2, until=lambda: carousel.changes)
    assert carousel.changes == [1]
    assert carousel._next_at > time.monotonic()


def test_pointer_over_canvas_pauses_and_manual_change_restarts_countdown(carousel):
    for title in "abc":
        carousel.AddPage("", title)
    carousel.Play(1000)
    carousel.Canvas.event_generate("<Enter>")
    assert carousel.MouseEnter and carousel.Canvas.cget("cursor") == "hand2"
    carousel._cancel_timer()
    carousel._tick()
    assert carousel.GetIndex() == 0
    carousel.Canvas.event_generate("<Leave>")
    assert not carousel.MouseEnter and carousel.Canvas.cget("cursor") == ""
    carousel._next_at = time.monotonic() + 0.05   # almost due …
    carousel.Next()                               # … but a user change restarts the countdown
    assert carousel._next_at - time.monotonic() > 0.9


def test_hints_for_an_empty_carousel_and_a_missing_image(carousel):
    assert texts(carousel.Canvas) == ["轮播控件\n用 Fun.carousel_add(控件名称, 图片) 加一页"]
    carousel.AddPage("no/such.png", "标题")
    cv = carousel.Canvas
    assert "图片没找到：no/such.png" in texts(cv)
    assert any(cv.type(i) == "rectangle" and cv.itemcget(i, "fill") == "#f2f3f6" for i in cv.find_all())
    title = next(i for i in cv.find_all() if cv.type(i) == "text" and cv.itemcget(i, "text") == "标题")
    assert cv.coords(title) == [12.0, 12.0] and cv.itemcget(title, "fill") == "#FFFFFF"
    carousel.SetTitlePos(-100, -30)               # negative counts from the right / bottom
    title = next(i for i in cv.find_all() if cv.type(i) == "text" and cv.itemcget(i, "text") == "标题")
    assert cv.coords(title) == [200.0, 170.0]


@pytest.mark.parametrize("setup, box", [
    # 3 pages, r 5, spacing 6/2, current 14 wide: inner 3*10 + 2*6 + 4 = 46, padding 8 → 62 × 14
    (lambda mp: None, (119, 178, 181, 192)),
    (lambda mp: mp.SetBarPos(-70, 5), (230, 5, 292, 19)),
    (lambda mp: mp.SetBarPos(20, 400), (20, 186, 82, 200)),                 # clamped inside
    (lambda mp: (mp.SetBarPos(0, 0), mp.SetBarCenter(True)), (119, 0, 181, 14)),
    # r 8, spacing 10/4: inner 3*16 + 2*10 - 2 = 66, padding 12 → 90 × 24
    (lambda mp: (mp.SetBarButtonRadius(8), mp.SetBarSpacing(10, 4)), (105, 176, 195, 200)),
    # radius and spacings are floored: r 2, sx 0, sy 0 → inner 3*4 + 10 = 22, padding 4 → 30 × 4
    (lambda mp: (mp.SetBarButtonRadius(-3), mp.SetBarSpacing(-1, -1)), (135, 178, 165, 182)),
])
def test_bar_geometry(carousel, setup, box):
    for title in "abc":
        carousel.AddPage("", title)
    setup(carousel)
    assert span(carousel.Canvas, "mp_bar") == pytest.approx(box)


def test_clicking_a_mark_jumps_to_its_page(carousel):
    for title in "abcd":
        carousel.AddPage("", title)
    cv = carousel.Canvas
    x0, y0, x1, y1 = span(cv, "mp_mark_2")
    x, y = int((x0 + x1) / 2), int((y0 + y1) / 2)
    cv.event_generate("<Motion>", x=x, y=y)
    cv.event_generate("<Button-1>", x=x, y=y)
    cv.event_generate("<ButtonRelease-1>", x=x, y=y)
    assert carousel.GetIndex() == 2 and carousel.changes == [2]
    # the current mark is the wide one
    assert span(cv, "mp_mark_2")[2] - span(cv, "mp_mark_2")[0] == pytest.approx(14)


@pytest.mark.parametrize("pillow", [True, False])
def test_images_cover_the_page(carousel, tmp_path, monkeypatch, pillow):
    # a 40 × 20 picture on a 300 × 200 page: Pillow scales by 10 and crops to exactly the page;
    # without Pillow the smallest zoom/subsample ratio that covers it (10/1 is out of reach: 8/1)
    if not pillow:
        monkeypatch.setitem(sys.modules, "PIL", None)
    path = png(tmp_path / "wide.png", (40, 20), "#ff0000", right="#0000ff")
    carousel.AddPage(path, "")
    img = carousel.GetItemArray()[0][2]
    if pillow:
        assert (img.width(), img.height()) == (300, 200)
    else:
        assert (img.width(), img.height()) == (320, 160)
    # the image is centred on the page
    item = next(i for i in carousel.Canvas.find_all() if carousel.Canvas.type(i) == "image")
    assert carousel.Canvas.coords(item) == [150.0, 100.0]


@pytest.mark.parametrize("page, expected", [
    ((80, 30), (80, 40)),      # need 2 → 2/1
    ((30, 30), (60, 30)),      # need 1.5 → 3/2
    ((20, 10), (20, 10)),      # need 0.5 → 1/2
    ((12, 5), (14, 7)),        # need 0.3 → 1/3 (2/7 is just below)
    ((14, 7), (15, 8)),        # need 0.35 → 3/8 (1/3 is just below)
])
def test_zoom_without_pillow_picks_smallest_covering_ratio(root, tmp_path, monkeypatch, page, expected):
    monkeypatch.setitem(sys.modules, "PIL", None)
    path = png(tmp_path / "p.png", (40, 20))
    img = MultiPage._fit_image(path, page[0], page[1], root)
    assert (img.width(), img.height()) == expected
    assert img.width() >= page[0] and img.height() >= page[1]


def test_unreadable_image_shows_the_hint(carousel, tmp_path):
    bad = tmp_path / "bad.png"
    bad.write_bytes(b"not a picture")
    carousel.AddPage(str(bad), "")
    assert carousel.GetItemArray()[0][2] is None
    assert "图片没找到：%s" % bad in texts(carousel.Canvas)


def test_files_are_found_under_resources_of_the_working_folder(carousel, tmp_path, monkeypatch):
    (tmp_path / "Resources").mkdir()
    png(tmp_path / "Resources" / "res.png", (10, 10))
    monkeypatch.chdir(tmp_path)
    carousel.AddPage("res.png")
    assert carousel.GetItemArray()[0][2] is not None
    assert MultiPage._find_file("missing.png") is None


def test_resizing_refits_once_after_the_debounce(carousel, tmp_path):
    carousel.AddPage(png(tmp_path / "a.png", (30, 30)), "")
    carousel.AddPage(png(tmp_path / "b.png", (30, 30)), "")
    before = carousel.GetItemArray()[1][2]
    carousel.Canvas.place(width=400, height=250)
    carousel.Canvas.update()
    assert carousel.GetItemArray()[1][2] is before          # not yet: the 120 ms debounce
    assert pump(carousel.Canvas, 2, until=lambda: carousel.GetItemArray()[1][2] is not before)
    img = carousel.GetItemArray()[1][2]
    assert (img.width(), img.height()) == (400, 250)


def test_page_size_falls_back_to_place_options_before_layout(root, tmp_path):
    # built before the window is drawn, as the generated form code does
    canvas = tk.Canvas(root, highlightthickness=0)
    canvas.place(x=0, y=0, width=120, height=90)
    mp = MultiPage.MultiPage(canvas)
    mp.AddPage(png(tmp_path / "a.png", (30, 30)), "")
    img = mp.GetItemArray()[0][2]
    assert (img.width(), img.height()) == (120, 90)


def test_destroyed_canvas_stops_the_timer(carousel):
    for title in "ab":
        carousel.AddPage("", title)
    carousel.Play(100)
    carousel.Canvas.destroy()
    pump(carousel.Canvas.master, 0.3)      # no TclError from a tick on the dead canvas
    assert carousel._timer is None


def test_fun_wrappers_reach_the_carousel(fun, form):
    canvas = add(fun, form, "Carousel1", tk.Canvas(form), x=0, y=0, width=200, height=150)
    canvas.mp = MultiPage.MultiPage(canvas)
    assert fun.carousel_add("Carousel1", "a.png", "一") == 0
    assert fun.carousel_add("Carousel1", "b.png", "二") == 1
    assert fun.carousel_count("Carousel1") == 2
    fun.carousel_next("Carousel1")
    assert fun.carousel_index("Carousel1") == 1
    fun.carousel_last("Carousel1")
    fun.carousel_last("Carousel1")
    assert fun.carousel_index("Carousel1") == 1
    fun.carousel_del("Carousel1")
    assert fun.carousel_count("Carousel1") == 1 and fun.carousel_index("Carousel1") == 0
    fun.carousel_play("Carousel1", 500)
    assert canvas.mp.Playing and canvas.mp.SwitchDelay == 500
    fun.carousel_stop("Carousel1")
    assert not canvas.mp.Playing
    fun.carousel_clear("Carousel1")
    assert fun.carousel_index("Carousel1") == -1


# ---------------- menu list ----------------
@pytest.fixture
def menu(root):
    host = tk.Frame(root, bg="#ffffff", highlightthickness=0)
    host.place(x=0, y=0, width=220, height=200)
    m = MenuList.MenuList(host)
    m.picked = []
    m.SetSelectCallBackFunction(m.picked.append)
    root.update()
    return m


def rows(m):
    """(text, background, foreground) of every visible row, after the pending rebuild."""
    m.Canvas.update_idletasks()
    out = []
    for row, _item, _child in m._rows:
        label = row.grid_slaves(row=0, column=2)[0]
        out.append((label.cget("text"), str(row.cget("bg")), str(label.cget("fg"))))
    return out


def filled(m):
    m.AddItem("文件", key="file")
    m.AddChild("文件", "保存", key="save")
    m.AddChild("file", "另存为")
    m.AddItem("编辑")
    m.AddChild(1, "撤销", key="undo")
    m.AddItem("帮助", key="help")
    m.Canvas.update_idletasks()
    return m


def test_add_child_to_a_missing_parent_changes_nothing(menu):
    filled(menu)
    before = copy.deepcopy(menu.Items)
    shown = rows(menu)
    assert menu.AddChild("文件夹", "保存") == -1
    assert menu.AddChild(9, "保存") == -1
    assert menu.AddChild("保存", "子项") == -1      # a child cannot hold children
    assert menu.Items == before and rows(menu) == shown


def test_add_child_opens_parent_and_returns_its_child_count(menu):
    assert menu.AddItem("文件") == 1
    assert menu.AddItem("开头", index=0) == 2
    menu.CollapseAll()
    assert menu.AddChild("文件", "保存") == 1
    assert menu.AddChild("文件", "关闭") == 2
    assert [r[0] for r in rows(menu)] == ["开头", "文件", "保存", "关闭"]


# target → the item it names (first match in items-then-children order wins)
@pytest.mark.parametrize("target, title", [
    (0, "文件"), (2, "帮助"), (3, None), (-1, None),
    ("file", "文件"), ("编辑", "编辑"), ("save", "保存"), ("另存为", "另存为"),
    ("help", "帮助"), ("nothing", None), ("", None),
])
def test_targets_by_index_key_or_title(menu, target, title):
    filled(menu)
    item, _parent = menu._find(target)
    assert (item["title"] if item else None) == title
    assert menu.Select(target, notify=False) == (title is not None)


def test_first_match_wins_across_items_and_children(menu):
    menu.AddItem("甲", key="x")
    menu.AddChild("甲", "乙", key="dup")
    menu.AddItem("dup")
    menu.Select("dup")
    assert menu.GetSelected() == "dup" and menu._find("dup")[0]["title"] == "乙"


def test_structure_operations(menu):
    filled(menu)
    assert menu.Count() == 3
    assert [menu.ChildCount(t) for t in ("文件", 1, "帮助", "save", "nope")] == [2, 1, 0, 0, -1]
    menu.CollapseAll()
    assert [r[0] for r in rows(menu)] == ["文件", "编辑", "帮助"]
    menu.Toggle("编辑")
    assert [r[0] for r in rows(menu)] == ["文件", "编辑", "撤销", "帮助"]
    menu.SetOpen(0, True)
    menu.SetOpen("编辑", False)
    assert [r[0] for r in rows(menu)] == ["文件", "保存", "另存为", "编辑", "帮助"]
    menu.ExpandAll()
    assert len(rows(menu)) == 6
    menu.Select("save", notify=False)
    assert menu.DelItem("save") and menu.GetSelected() is None
    assert menu.DelItem("编辑") and menu.Count() == 2
    assert not menu.DelItem("编辑")
    assert [r[0] for r in rows(menu)] == ["文件", "另存为", "帮助"]
    menu.Clear()
    assert menu.Count() == 0
    menu.Canvas.update_idletasks()
    assert [w.cget("text") for w in menu.Frame.winfo_children()] == ["（还没有菜单项）"]


def click_row(m, text):
    m.Canvas.update_idletasks()
    row = next(r for r, item, _c in m._rows if item["title"] == text)
    label = row.grid_slaves(row=0, column=2)[0]
    label.event_generate("<Button-1>")
    m.Canvas.update_idletasks()


def test_click_toggles_selects_and_calls_back_with_the_key(menu):
    filled(menu)
    menu.CollapseAll()
    click_row(menu, "文件")            # toggles open, selects, calls back with its key
    assert menu.picked == ["file"] and menu.GetSelected() == "file"
    assert rows(menu) == [
        ("文件", "#DBE8FF", "#1A56C4"),
        ("保存", "#FFFFFF", "#4A5568"),
        ("另存为", "#FFFFFF", "#4A5568"),
        ("编辑", "#FFFFFF", "#16202F"),
        ("帮助", "#FFFFFF", "#16202F"),
    ]
    click_row(menu, "另存为")          # no key: the title is passed
    assert menu.picked == ["file", "另存为"]
    assert [r[1] for r in rows(menu)] == ["#FFFFFF", "#FFFFFF", "#DBE8FF", "#FFFFFF", "#FFFFFF"]
    click_row(menu, "文件")            # closes again
    assert [r[0] for r in rows(menu)] == ["文件", "编辑", "帮助"]
    menu.Select("help", notify=False)  # no callback when not asked
    assert menu.picked == ["file", "另存为", "file"]


def test_colours_fonts_and_heights_apply_to_rebuilt_rows(menu):
    menu.SetColors(bg="#101010", fg="#202020", child_fg="#303030", select_bg="#404040", select_fg="#505050")
    menu.SetItemHeight(40, 5)           # child height floored at 12
    menu.SetFont(("Courier", 14), ("Courier", 9))
    filled(menu)
    menu.Select("编辑", notify=False)
    assert rows(menu)[:4] == [("文件", "#101010", "#202020"), ("保存", "#101010", "#303030"),
                              ("另存为", "#101010", "#303030"), ("编辑", "#404040", "#505050")]
    heights = [int(r.cget("height")) for r, _i, _c in menu._rows]
    assert heights[:3] == [40, 12, 12]
    label = menu._rows[0][0].grid_slaves(row=0, column=2)[0]
    assert tk.font.Font(font=label.cget("font")).actual("size") == 14
    assert str(menu.Canvas.cget("bg")) == "#101010"


def test_callback_errors_are_printed_not_raised(menu, capsys):
    filled(menu)
    menu.SetSelectCallBackFunction(lambda key: 1 / 0)
    click_row(menu, "帮助")
    assert menu.GetSelected() == "help"
    assert "ZeroDivisionError" in capsys.readouterr().err


def test_hover_paints_rows_and_shows_tips(menu):
    menu.AddItem("文件", tip="打开或保存")
    menu.AddItem("编辑")
    menu.Select("编辑", notify=False)
    menu.Canvas.update()
    (row0, _i, _c), (row1, _j, _d) = menu._rows
    row0.event_generate("<Enter>")
    assert str(row0.cget("bg")) == "#EAF1FE"
    tip = menu._tip[1]
    label = row0.grid_slaves(row=0, column=2)[0]
    tip.update()
    assert tip.winfo_children()[0].cget("text") == "打开或保存"
    assert (tip.winfo_rootx(), tip.winfo_rooty()) == (
        label.winfo_rootx() + 12, label.winfo_rooty() + label.winfo_height() + 4)
    row0.event_generate("<Leave>", detail="NotifyInferior")    # onto its own label: stays
    assert str(row0.cget("bg")) == "#EAF1FE" and menu._tip is not None
    row0.event_generate("<Leave>")
    assert str(row0.cget("bg")) == "#FFFFFF" and menu._tip is None
    assert not tip.winfo_exists()
    row1.event_generate("<Enter>")                              # the selected row keeps its colour
    assert str(row1.cget("bg")) == "#DBE8FF"


def test_wheel_scrolls_only_when_content_is_taller(menu):
    for i in range(3):
        menu.AddItem("项%d" % i)
    menu.Canvas.update()
    menu._rows[0][0].event_generate("<MouseWheel>", delta=-120)
    assert menu.Canvas.yview()[0] == 0.0
    for i in range(3, 20):
        menu.AddItem("项%d" % i)
    menu.Canvas.update()
    row = menu._rows[0][0].grid_slaves(row=0, column=2)[0]
    row.event_generate("<MouseWheel>", delta=-240)
    down = menu.Canvas.yview()[0]
    assert down > 0.0
    row.event_generate("<MouseWheel>", delta=120)
    assert 0.0 < menu.Canvas.yview()[0] < down


def test_icons_are_scaled_cached_and_missing_ones_left_out(menu, tmp_path):
    icon = png(tmp_path / "i.png", (64, 48))
    menu.AddItem("有图标", icon)
    menu.AddChild(0, "子有图标", icon)
    menu.AddChild(0, "子没图标", str(tmp_path / "none.png"))
    rows(menu)
    img = menu._icons[icon]
    assert (img.width(), img.height()) == (16, 12)          # subsampled by 64 // 16 = 4
    marks = [r.grid_slaves(row=0, column=0)[0].cget("text") for r, _i, _c in menu._rows]
    assert marks == ["▾", "", "·"]
    icon_cols = [int(r.grid_columnconfigure(1)["minsize"]) for r, _i, _c in menu._rows]
    assert icon_cols == [22, 22, 2]
    assert int(menu._rows[1][0].grid_columnconfigure(0)["minsize"]) == 32     # 12 + indent
    menu.SetIconSize(32)
    rows(menu)
    assert menu._icons[icon].width() == 32
    menu.SetShowArrow(False)
    rows(menu)
    assert menu._rows[0][0].grid_slaves(row=0, column=0)[0].cget("text") == ""


def test_fun_wrappers_reach_the_menu_list(fun, form):
    host = add(fun, form, "MenuList1", tk.Frame(form), x=0, y=0, width=200, height=200)
    host.menu = MenuList.MenuList(host)
    assert fun.menu_add("MenuList1", "文件", key="file") == 1
    assert fun.menu_add_child("MenuList1", "file", "保存") == 1
    assert fun.menu_add_child("MenuList1", "没有", "保存") == -1
    assert fun.menu_count("MenuList1") == 1
    picked = []
    host.menu.SetSelectCallBackFunction(picked.append)
    fun.menu_select("MenuList1", "保存")
    assert fun.menu_key("MenuList1") == "保存" and picked == ["保存"]
    fun.menu_collapse_all("MenuList1")
    assert not host.menu.Items[0]["open"]
    fun.menu_toggle("MenuList1", 0)
    assert host.menu.Items[0]["open"]
    fun.menu_del("MenuList1", "file")
    assert fun.menu_count("MenuList1") == 0


# ---------------- button navigation ----------------
@pytest.fixture
def nav(root):
    host = tk.Frame(root, bg="#eef2f8", highlightthickness=0)
    host.place(x=0, y=0, width=300, height=40)
    n = ButtonNav.ButtonNav(host)
    n.picked = []
    n.SetSelectCallBackFunction(n.picked.append)
    return n


# ops after buttons a, b, c (a selected) → texts left, selected index, selected text and key
@pytest.mark.parametrize("ops, left, index, text, key", [
    ([], "abc", 0, "a", "ka"),
    ([("SetIndex", 2)], "abc", 2, "c", ""),
    ([("SetIndex", 9)], "abc", 2, "c", ""),          # clamped
    ([("SetIndex", -4)], "abc", 0, "a", "ka"),
    ([("Del",)], "ab", 0, "a", "ka"),                # -1 = last
    ([("Del", 7)], "ab", 0, "a", "ka"),              # out of range = last
    ([("SetIndex", 1), ("Del", 0)], "bc", 0, "b", "kb"),
    ([("SetIndex", 2), ("Del", 2)], "ab", 1, "b", "kb"),
    ([("SetIndex", 1), ("Del", 1)], "ac", 1, "c", ""),
    ([("Clear",)], "", -1, "", ""),
    ([("Clear",), ("SetIndex", 1)], "", -1, "", ""),
    ([("Del",), ("Del",), ("Del",), ("Del",)], "", -1, "", ""),
])
def test_nav_index_arithmetic(nav, ops, left, index, text, key):
    assert [nav.Add("a", "ka"), nav.Add("b", "kb"), nav.Add("c")] == [1, 2, 3]
    for name, *args in ops:
        getattr(nav, name)(*args)
    assert "".join(nav.GetText(i) for i in range(nav.Count())) == left
    assert (nav.GetIndex(), nav.GetText(), nav.GetKey()) == (index, text, key)
    assert len(nav._cells) == nav.Count()
    assert nav.picked == []                          # none of these notifies


def styles(n):
    return [(str(label.cget("bg")), str(label.cget("fg")), label.cget("font")) for _c, label in n._cells]


def test_styles_follow_the_selection_and_clicks_call_back(nav):
    nav.SetFont(("Courier", 11))
    nav.SetNormalStyle(bg="#111111", fg="#222222")
    nav.SetActiveStyle(font=("Courier", 11, "bold"), bg="#333333", fg="#444444")
    for text in ("首页", "订单", "我的"):
        nav.Add(text)
    normal, active = ("#111111", "#222222", "Courier 11"), ("#333333", "#444444", "Courier 11 bold")
    assert styles(nav) == [active, normal, normal]
    cells = list(nav._cells)
    nav.Frame.update()
    nav._cells[2][1].event_generate("<Button-1>")
    assert nav.picked == [2] and nav.GetIndex() == 2
    assert styles(nav) == [normal, normal, active]
    assert nav._cells == cells                       # restyled, not rebuilt
    nav.SetIndex(1)
    assert nav.picked == [2]                         # no notify by default
    nav.SetIndex(0, notify=True)
    assert nav.picked == [2, 0] and styles(nav)[0] == active
    nav.SetText(0, "主页")
    assert nav._cells[0][1].cget("text") == "主页" and nav.GetText(0) == "主页"
    assert not nav.SetText(5, "x")


@pytest.mark.parametrize("layout", ["horizontal", "vertical"])
def test_layout_shares_space_with_gaps_and_padding(root, layout):
    host = tk.Frame(root, bg="#abcdef")
    host.place(x=0, y=0, width=320, height=320)
    n = ButtonNav.ButtonNav(host)
    n.SetLayout(layout)
    n.SetGap(10)
    n.SetPadding(12)
    for text in "abcd":
        n.Add(text)
    root.update()
    assert str(n.Frame.cget("bg")) == "#abcdef"
    vertical = layout == "vertical"
    sizes = [c.winfo_height() if vertical else c.winfo_width() for c, _l in n._cells]
    starts = [c.winfo_y() if vertical else c.winfo_x() for c, _l in n._cells]
    assert sum(sizes) + 3 * 10 == 320 and max(sizes) - min(sizes) <= 1
    assert starts[0] == 0 and starts[1] == sizes[0] + 10
    cell, label = n._cells[0]
    assert (label.winfo_x(), label.winfo_width()) == (12, cell.winfo_width() - 24)
    assert label.winfo_height() == cell.winfo_height() and label.cget("cursor") == "hand2"


@pytest.mark.parametrize("pillow", [True, False])
def test_background_images_cover_each_button(nav, tmp_path, monkeypatch, pillow):
    if not pillow:
        monkeypatch.setitem(sys.modules, "PIL", None)
    normal = png(tmp_path / "n.png", (20, 10), "#00ff00")
    active = png(tmp_path / "a.png", (10, 10), "#ff00ff")
    nav.SetNormalStyle(image=normal)
    nav.SetActiveStyle(image=active)
    nav.Add("一")
    nav.Add("二")
    nav.Frame.update()
    pump(nav.Frame, 0.1)                 # the images are re-applied 30 ms after creation
    label0, label1 = nav._cells[0][1], nav._cells[1][1]
    w, h = label0.winfo_width(), label0.winfo_height()
    img0, img1 = label0._kelo_img, label1._kelo_img
    if pillow:
        assert (img0.width(), img0.height()) == (w, h) and (img1.width(), img1.height()) == (w, h)
        pixel = lambda img, x, y: nav.Frame.tk.splitlist(nav.Frame.tk.call(str(img), "get", x, y))
        assert pixel(img0, w // 2, h // 2) == (255, 0, 255) and pixel(img1, 0, 0) == (0, 255, 0)
    else:
        assert (img0.width(), img0.height()) == (10, 10) and (img1.width(), img1.height()) == (20, 10)
    assert str(label0.cget("image")) == str(img0)
    nav.SetActiveStyle(image=str(tmp_path / "gone.png"))
    assert str(label0.cget("image")) == "" and label0._kelo_img is None


def test_fun_wrappers_reach_the_button_nav(fun, form):
    host = add(fun, form, "ButtonNav1", tk.Frame(form), x=0, y=0, width=300, height=40)
    host.nav = ButtonNav.ButtonNav(host)
    assert fun.nav_add("ButtonNav1", "首页", "home") == 1
    assert fun.nav_add("ButtonNav1", "我的") == 2
    fun.nav_set("ButtonNav1", 5)
    assert fun.nav_index("ButtonNav1") == 1 and fun.nav_count("ButtonNav1") == 2
    fun.nav_set_text("ButtonNav1", 1, "设置")
    assert host.nav.GetText() == "设置"
    fun.nav_clear("ButtonNav1")
    assert fun.nav_index("ButtonNav1") == -1
