# KEL1 containers at run time: the byte cases shared with the tool's writer, the reader's
# messages, and the per-user cache (owner-only folder, checked before reuse, safe file names).
import json
import os
import stat
import struct
import zlib

import pytest

from conftest import kel_key
from test_fun_resources import kel, touch

CASES = json.load(open(os.path.join(os.path.dirname(__file__), "..", "cases", "kel1_bytes.json"),
                       encoding="utf-8"))["containers"]


@pytest.mark.parametrize("case", CASES, ids=[c["case"] for c in CASES])
def test_shared_byte_cases(fun, case):
    plain = case["plain"].encode("utf-8")
    stored = case.get("stored", case["name"])
    data = bytes.fromhex(case["hex"]) if "hex" in case else kel(kel_key(), stored, plain)
    name_len = struct.unpack_from("<I", data, 8)[0]
    assert name_len == len(stored.encode("utf-8"))           # bytes, not characters
    assert len(data) == 24 + name_len + len(plain)
    assert struct.unpack_from("<I", data, len(data) - 4)[0] == case["crc"]
    assert fun._kel_unpack(data, "x.kel") == (stored, plain)


def test_key_is_the_tools_key(fun):
    assert fun._KEL_KEY == kel_key() and len(fun._KEL_KEY) == 16


@pytest.mark.parametrize("data, message", [
    (b"KEL1" + b"\0" * 19, "不是 Kelo 加密资源: p.kel"),
    (b"PK\x03\x04" + b"\0" * 40, "不是 Kelo 加密资源: p.kel"),
    (b"KEL1" + struct.pack("<II", 3, 0) + b"\0" * 12, "不支持的加密资源版本: 3"),
    (b"KEL1" + struct.pack("<II", 1, 999) + b"\0" * 12, "加密资源文件名损坏: p.kel"),
    (b"KEL1" + struct.pack("<III", 1, 0, 999) + b"\0" * 8, "加密资源数据损坏: p.kel"),
])
def test_reader_messages(fun, data, message):
    with pytest.raises(ValueError) as err:
        fun._kel_unpack(data, "p.kel")
    assert str(err.value) == message


def test_cache_is_owner_only_and_checked_before_reuse(project):
    folder, fun = project
    plain = b"picture bytes" * 10
    touch(folder, "Resources/logo.png.kel", kel(fun._KEL_KEY, "Resources/logo.png", plain))
    path = fun.path_of("logo.png")
    user_dir = os.path.dirname(os.path.dirname(path))
    assert stat.S_IMODE(os.stat(user_dir).st_mode) == 0o700
    assert os.stat(user_dir).st_uid == os.getuid()
    # someone changed the cached copy: it is written again, not handed out
    with open(path, "wb") as f:
        f.write(b"tampered")
    assert fun.path_of("logo.png") == path
    with open(path, "rb") as f:
        assert f.read() == plain


def test_cache_refuses_a_folder_others_can_reach(project, monkeypatch, tmp_path):
    folder, fun = project
    monkeypatch.setattr(fun.tempfile, "gettempdir", lambda: str(tmp_path))
    shared = tmp_path / ("kelo_cache_%d" % os.getuid())
    shared.mkdir(mode=0o777)
    os.chmod(shared, 0o777)
    touch(folder, "Resources/a.txt.kel", kel(fun._KEL_KEY, "Resources/a.txt", b"abc"))
    touch(folder, "Resources/a.txt", b"plain copy")
    assert fun.path_of("a.txt") == str(folder / "Resources" / "a.txt")
    assert list(shared.iterdir()) == []


@pytest.mark.parametrize("stored, base", [
    ("Resources/logo.png", "logo.png"),
    ("Resources\\sub\\x.png", "x.png"),           # both separators split the name
    ("..", "res.bin"),
    ("a/..", "res.bin"),
    ("a\\.", "res.bin"),
    ("", "res.bin"),
])
def test_cache_file_name_stays_inside_its_folder(project, stored, base):
    folder, fun = project
    touch(folder, "Resources/q.bin.kel", kel(fun._KEL_KEY, stored, b"data"))
    path = fun.path_of("q.bin")
    assert os.path.basename(path).split("_", 1)[1] == base
    assert os.path.basename(os.path.dirname(path)).startswith("kelo_res_")
