__N__.tag_configure("kelo_row_even", background="#ffffff")
__N__.tag_configure("kelo_row_odd", background="#f2f5fa")

def _kelo_stripe___N__(_parent=""):
    # 隔行底色：每一层按序号交替，别的 tag 保留  #{zh}
    # striped rows: alternate by index on every level, other tags kept  #{en}
    for _k, _item in enumerate(__N__.get_children(_parent)):
        _tags = [t for t in __N__.item(_item, "tags") if not str(t).startswith("kelo_row_")]
        _tags.append("kelo_row_even" if _k % 2 == 0 else "kelo_row_odd")
        __N__.item(_item, tags=_tags)
        _kelo_stripe___N__(_item)

_kelo_insert___N__ = __N__.insert

def _kelo_insert_striped___N__(*args, **kwargs):
    _iid = _kelo_insert___N__(*args, **kwargs)
    _kelo_stripe___N__()
    try:
        __N__.after_idle(getattr(__N__, "_kelo_grid_draw", lambda: None))
    except Exception:
        pass
    return _iid

__N__.insert = _kelo_insert_striped___N__
