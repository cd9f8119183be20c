# Resource lookup (roots, Resources search, duplicate-name hint), encrypted KEL1 containers,
# images, window icons and the form background.
import os
import struct
import sys
import tkinter as tk
import zlib

import pytest


def touch(folder, rel, data=b"x"):
    path = folder.joinpath(*rel.split("/"))
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)
    return str(path)


def png(root, path, w=20, h=10):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img = tk.PhotoImage(master=root, width=w, height=h)
    img.put("#3366cc", to=(0, 0, w, h))
    img.write(path, format="png")
    return path


def kel(key, name, plain, version=1, compress=False, flip=False):
    stored = zlib.compress(plain) if compress else plain
    payload = bytearray(b ^ key[i % 16] for i, b in enumerate(stored))
    if flip:
        payload[0] ^= 0xFF
    name_b = name.encode("utf-8")
    return (b"KEL1" + struct.pack("<II", version, len(name_b)) + name_b + struct.pack("<I", len(payload))
            + bytes(payload) + struct.pack("<II", 1 if compress else 0, zlib.crc32(plain) & 0xFFFFFFFF))


def test_path_of_duplicate_names_and_explicit_folder(project, capsys):
    folder, fun = project
    first = touch(folder, "Resources/logo.png")
    second = touch(folder, "Resources/old/logo.png")
    assert fun.path_of("logo.png") == first
    out = capsys.readouterr().out
    assert "2 个同名文件「logo.png」" in out and "logo.png、old/logo.png" in out and '"old/logo.png"' in out
    assert fun.path_of("old/logo.png") == second
    assert capsys.readouterr().out == ""                    # a path with a folder is not searched by name


@pytest.mark.parametrize("files, ask, expect", [
    (["Resources/a/b/deep.png"], "deep.png", "Resources/a/b/deep.png"),        # by name, any depth
    (["Resources/aa/bb/x.png", "Resources/z/x.png"], "x.png", "Resources/z/x.png"),  # shallowest first
    (["Resources/pic.png"], "Resources/pic.png", "Resources/pic.png"),          # older form, root join
    (["Resources/pic.png"], "resources\\pic.png", "Resources/pic.png"),         # any case, backslashes
    (["data/cfg.json"], "data/cfg.json", "data/cfg.json"),                      # relative to the root
    ([], "nothing.png", "nothing.png"),                                         # first root + name
])
def test_path_of_table(project, files, ask, expect):
    folder, fun = project
    for rel in files:
        touch(folder, rel)
    assert fun.path_of(ask) == str(folder.joinpath(*expect.split("/")))


def test_path_of_edges_and_working_folder_root(project, tmp_path_factory, monkeypatch):
    folder, fun = project
    assert fun.path_of("") == ""
    absolute = touch(folder, "abs.txt")
    assert fun.path_of(absolute) == absolute
    work = tmp_path_factory.mktemp("work")
    in_work = touch(work, "Resources/only_here.png")
    monkeypatch.chdir(work)
    assert fun.path_of("only_here.png") == in_work
    assert fun.find_res("missing.png") == ""


def test_encrypted_resource_is_decrypted_into_cache(project):
    folder, fun = project
    plain = b"\x89PNG fake image bytes " * 50
    touch(folder, "Resources/logo.png.kel", kel(fun._KEL_KEY, "Resources/logo.png", plain))
    path = fun.path_of("logo.png")
    assert os.path.basename(os.path.dirname(path)).startswith("kelo_res_")
    assert path.endswith("_logo.png")
    with open(path, "rb") as f:
        assert f.read() == plain
    assert fun.path_of("Resources/logo.png") == path       # same content → same cache file
    assert fun.read_res("logo.png") == plain


@pytest.mark.parametrize("data, message", [
    (b"KEL1" + b"\0" * 19, "不是 Kelo 加密资源"),           # 23 bytes
    (b"ABCD" + b"\0" * 40, "不是 Kelo 加密资源"),
    ("version", "不支持的加密资源版本: 2"),
    ("flip", "加密资源校验失败"),
])
def test_broken_container_is_reported_and_skipped(project, capsys, data, message):
    folder, fun = project
    if data == "version":
        data = kel(fun._KEL_KEY, "a.txt", b"hello", version=2)
    elif data == "flip":
        data = kel(fun._KEL_KEY, "a.txt", b"hello", flip=True)
    touch(folder, "Resources/a.txt.kel", data)
    plain = touch(folder, "Resources/a.txt", b"plain")
    assert fun.path_of("a.txt") == plain                   # the damaged container counts as absent
    out = capsys.readouterr().out
    assert "[Kelo] 加密资源解不开" in out and message in out


def test_compressed_container(project):
    folder, fun = project
    plain = b"compressible " * 200
    touch(folder, "notes.txt.kel", kel(fun._KEL_KEY, "notes.txt", plain, compress=True))
    assert fun.read_res("notes.txt") == plain
    assert fun.read_res("none.txt") == b""


def test_load_and_set_image(project, root):
    folder, fun = project
    fun.root = root
    png(root, str(folder / "Resources" / "p.png"), 20, 10)
    img = fun.load_image("p.png")
    assert (img.width(), img.height()) == (20, 10)
    scaled = fun.load_image("p.png", 40, 30)                  # both sizes: Pillow resize
    assert (scaled.width(), scaled.height()) == (40, 30)
    assert fun.load_image("missing.png") is None
    label = tk.Label(root, text="t")
    fun.register("Pic", label)
    assert fun.set_image("Pic", "missing.png") is None and label.cget("image") == ""
    shown = fun.set_image("Pic", "p.png")
    assert str(label.cget("image")) == str(shown) and fun._images["Pic"] is shown
    fun.RemoveImage("Form1", "Pic")
    assert label.cget("image") == "" and label.cget("text") == ""


def test_load_image_without_pillow_uses_natural_size(project, root, monkeypatch):
    folder, fun = project
    fun.root = root
    png(root, str(folder / "Resources" / "p.png"), 20, 10)
    monkeypatch.setitem(sys.modules, "PIL", None)
    img = fun.load_image("p.png", 40, 30)
    assert (img.width(), img.height()) == (20, 10)


def test_window_icons(project, root, monkeypatch):
    folder, fun = project
    fun.root = root
    png(root, str(folder / "Resources" / "app.png"))
    assert fun.apply_window_icon(root, "app.png") is True
    assert fun.apply_window_icon(root, "missing.ico") is False
    from PIL import Image
    Image.new("RGBA", (32, 32), (200, 0, 0, 255)).save(str(folder / "Resources" / "real.ico"))
    # X11's iconbitmap reads no .ico: the picture is shown through iconphoto instead
    assert fun.apply_window_icon(root, "real.ico") is True and root._kelo_icon is not None
    monkeypatch.setitem(sys.modules, "PIL", None)
    touch(folder, "Resources/other.ico", b"not an icon")
    assert fun.apply_window_icon(root, "other.ico") is False
    png(root, str(folder / "Resources" / "other.png"))
    assert fun.apply_window_icon(root, "other.ico") is True   # falls back to the picture beside it
    fun.SetWindowIco("nothing.ico")                           # errors ignored


@pytest.mark.parametrize("stretch, tile, pillow, count", [
    (False, False, True, 1),
    (True, False, True, 1),
    (False, True, True, 2),       # 100 px source → 300 px block; 400x300 canvas needs 2 blocks
    (False, False, False, 1),
])
def test_form_background(project, root, monkeypatch, stretch, tile, pillow, count):
    folder, fun = project
    fun.root = root
    png(root, str(folder / "Resources" / "bg.png"), 100, 100)
    if not pillow:
        monkeypatch.setitem(sys.modules, "PIL", None)
    frame = tk.Frame(root)
    frame.place(x=0, y=0, relwidth=1, relheight=1)
    canvas = tk.Canvas(frame, highlightthickness=0, bd=0)
    canvas.place(x=0, y=0, relwidth=1, relheight=1)
    marker = canvas.create_rectangle(0, 0, 5, 5)
    fun.set_form_bg(frame, canvas, "bg.png", stretch, tile)
    for _ in range(5):
        root.update()
        root.after(30)
    items = canvas.find_withtag("kelo_bg")
    assert len(items) == count
    assert canvas.find_all()[0] in items and marker not in items   # the background lies below
    if stretch:
        assert canvas.itemcget(items[0], "image") and fun._form_bg[str(canvas)]["last"] == (400, 300)


def test_form_background_missing_file_leaves_plain_colour(project, root):
    folder, fun = project
    canvas = tk.Canvas(root)
    canvas.place(x=0, y=0, relwidth=1, relheight=1)
    fun.set_form_bg(root, canvas, "nope.png")
    root.update()
    assert canvas.find_withtag("kelo_bg") == ()
