# 表格线：盖一层画布画格线，品红是透明键色（Windows 分层窗口），其它系统上不画  #{zh}
# grid lines: a canvas laid over the table; magenta is the see-through key colour (Windows layered windows), nothing is drawn elsewhere  #{en}
__N___grid = tk.Canvas(__N__, bg="#ff00ff", highlightthickness=0, bd=0)
__N___grid.place(x=0, y=0, relwidth=1, relheight=1)
__N___grid_state = [False, False]

def _kelo_grid_layer___N__():
    try:
        import ctypes
        _user32 = ctypes.windll.user32
        _hwnd = __N___grid.winfo_id()
        _user32.SetWindowLongW(_hwnd, -20, _user32.GetWindowLongW(_hwnd, -20) | 0x80000)
        _user32.SetLayeredWindowAttributes(_hwnd, 0xFF00FF, 0, 1)
        return True
    except Exception:
        return False

def _kelo_grid_draw___N__(_tries=0):
    if not __N___grid_state[0]:
        __N___grid_state[0] = True
        __N___grid_state[1] = _kelo_grid_layer___N__()
        if not __N___grid_state[1]:
            __N___grid.place_forget()
    if not __N___grid_state[1]:
        return
    _rows = __N__.get_children("")
    _first = __N__.bbox(_rows[0]) if _rows else None
    if __N___grid.winfo_width() <= 1 or not _first:
        if _tries < 30:
            __N__.after(50, lambda: _kelo_grid_draw___N__(_tries + 1))
        return
    __N___grid.delete("kelo_grid")
    _cw = __N___grid.winfo_width()
    _ch = __N___grid.winfo_height()
    for _row in _rows:
        _box = __N__.bbox(_row)
        if _box:
            _y = _box[1] + _box[3] - 1
            __N___grid.create_line(0, _y, _cw, _y, fill="#cbd5e1", width=1, tags="kelo_grid")
    _x = 0
    for _name in list(__N__["columns"])[:-1]:
        _cell = __N__.bbox(_rows[0], _name)
        _x = _cell[0] + _cell[2] if _cell else _x + int(__N__.column(_name, "width"))
        __N___grid.create_line(_x, _first[1], _x, _ch, fill="#cbd5e1", width=1, tags="kelo_grid")

def _kelo_grid_click___N__(e, _then=None):
    # 点在格线层上：选中并聚焦那一行，双击和右键再转给表格本身  #{zh}
    # a click on the grid layer selects and focuses that row; double clicks and right clicks go on to the table  #{en}
    _row = __N__.identify_row(e.y)
    if _row:
        __N__.selection_set(_row)
        __N__.focus(_row)
    __N__.focus_set()
    if _then:
        __N__.event_generate(_then, x=e.x, y=e.y)

__N___grid.bind("<Button-1>", lambda e: _kelo_grid_click___N__(e))
__N___grid.bind("<Double-Button-1>", lambda e: _kelo_grid_click___N__(e, "<Double-Button-1>"))
__N___grid.bind("<Button-3>", lambda e: _kelo_grid_click___N__(e, "<Button-3>"))
__N__._kelo_grid_draw = lambda: _kelo_grid_draw___N__()
__N__.bind("<Configure>", lambda e: __N__.after_idle(__N__._kelo_grid_draw), add="+")
__N__.bind("<B1-Motion>", lambda e: __N__.after_idle(__N__._kelo_grid_draw), add="+")
__N__.bind("<ButtonRelease-1>", lambda e: __N__.after_idle(__N__._kelo_grid_draw), add="+")
__N__.bind("<MouseWheel>", lambda e: __N__.after_idle(__N__._kelo_grid_draw), add="+")
__N__.bind("<KeyPress>", lambda e: __N__.after_idle(__N__._kelo_grid_draw), add="+")
_kelo_delete___N__ = __N__.delete

def _kelo_delete_redraw___N__(*items):
    _kelo_delete___N__(*items)
    try:
        __N__.after_idle(__N__._kelo_grid_draw)
    except Exception:
        pass

__N__.delete = _kelo_delete_redraw___N__
__N__.after(80, __N__._kelo_grid_draw)
