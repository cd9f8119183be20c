# The build driver (_kelo_publish.py): its packager command lines against the table shared with
# the tool's own builder, the secret scan and moving hits out, the embedded-assets module, and
# a whole build with the stand-in packager installed into a throw-away virtual environment.
import base64
import json
import os
import subprocess
import sys
import types

import pytest

HERE = os.path.dirname(__file__)
DRIVER = os.path.join(HERE, "..", "..", "runtime", "_kelo_publish.py")
CASES = json.load(open(os.path.join(HERE, "..", "cases", "packager_args.json"), encoding="utf-8"))["cases"]
sys.path.insert(0, os.path.join(HERE, "..", "packaging"))
import standin_packager  # noqa: E402


def driver_text(options):
    with open(DRIVER, encoding="utf-8") as f:
        text = f.read()
    encoded = base64.b64encode(json.dumps(options).encode("utf-8")).decode("ascii")
    return text.replace('OPTIONS_B64 = "@KELO_PUBLISH_OPTIONS@"', 'OPTIONS_B64 = "%s"' % encoded)


def load_driver(options):
    module = types.ModuleType("kelo_publish_under_test")
    module.__file__ = DRIVER
    exec(compile(driver_text(options), DRIVER, "exec"), module.__dict__)
    return module


@pytest.mark.parametrize("case", CASES, ids=[c["case"] for c in CASES])
def test_packager_args_table(case):
    driver = load_driver({})
    plan = dict(case["plan"])
    assert driver.packager_args(plan) == case["args"]


def test_options_survive_quotes_and_code_in_texts(tmp_path):
    # a name that would end a string literal and run code if it were pasted into the source
    evil = 'x"); import os; os.system("echo hacked'
    driver = load_driver({"dir": str(tmp_path), "name": evil, "desc": "描述\\n"})
    assert driver.OPT["name"] == evil and driver.OPT["desc"] == "描述\\n"
    assert driver.ROOT == str(tmp_path)


def test_excludes_split_on_both_commas():
    driver = load_driver({})
    assert driver.split_list(" pandas，cv2 , ,numpy\nscipy") == ["pandas", "cv2", "numpy", "scipy"]


def write(folder, rel, text):
    path = folder.joinpath(*rel.split("/"))
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text, encoding="utf-8")
    return path


def test_secret_scan_fixture_and_move(tmp_path):
    driver = load_driver({"dir": str(tmp_path)})
    write(tmp_path, "ai.json", '{"model": "x"}')
    write(tmp_path, "Resources/cacert.pem", "public bundle")
    write(tmp_path, "keys/server.KEY", "private")
    write(tmp_path, "settings.yaml", "apiKey: 'abcdefgh12345'\n")           # unquoted key name: not a hit
    write(tmp_path, "cfg/app.ini", '"api_key" = "abcdefgh12345"\n')
    write(tmp_path, "run.bat", "set KEY=sk-abcdefghijklmnop1234\n")
    write(tmp_path, "short.json", '{"secret": "1234567"}')                  # value of 7: not a hit
    write(tmp_path, "BackUp/ai.json", "{}")                                 # skipped folder
    hits = driver.secret_hits(str(tmp_path))
    assert [(h[0], h[2]) for h in hits] == [
        ("ai.json", True), ("cfg/app.ini", False), ("keys/server.KEY", True), ("run.bat", False)]
    assert all("abcdefgh" not in h[1] and "sk-" not in h[1] for h in hits)   # reasons never carry values
    failed = driver.move_out(str(tmp_path), ["ai.json", "keys/server.KEY"], stamp="20260101_120000")
    assert failed == []
    moved = tmp_path / ".kelo" / "_moved_20260101_120000"
    assert sorted(os.listdir(moved)) == ["ai.json", "keys_server.KEY"]
    assert not (tmp_path / "ai.json").exists()


def test_assets_module_embeds_text_and_binaries(tmp_path):
    driver = load_driver({"dir": str(tmp_path), "bundleFiles": ["Resources/a.txt", "./Resources/p.png",
                                                                 "Resources/v.mp4", "missing.csv"]})
    write(tmp_path, "Resources/a.txt", '中文 "quotes" \\ end')
    (tmp_path / "Resources" / "p.png").write_bytes(b"\x89PNG\x00\xff")
    (tmp_path / "Resources" / "v.mp4").write_bytes(b"video")
    embedded, carried = driver.bundle_files()
    assert [r for r, _ in embedded] == ["Resources/a.txt", "Resources/p.png"]
    assert carried == [(str(tmp_path / "Resources" / "v.mp4"), "Resources/v.mp4")]
    driver.write_assets(embedded)
    sys.path.insert(0, str(tmp_path))
    try:
        sys.modules.pop("_kelo_assets", None)
        import _kelo_assets
        assert _kelo_assets.names() == ["Resources/a.txt", "Resources/p.png"]
        assert _kelo_assets.get_text("Resources/a.txt") == '中文 "quotes" \\ end'
        assert _kelo_assets.get_bytes("Resources/p.png") == b"\x89PNG\x00\xff"
        with open(_kelo_assets.get_path("Resources/p.png"), "rb") as f:
            assert f.read() == b"\x89PNG\x00\xff"
        assert _kelo_assets.get_bytes("nothing") == b"" and not _kelo_assets.has("nothing")
    finally:
        sys.path.remove(str(tmp_path))
        sys.modules.pop("_kelo_assets", None)


@pytest.fixture(scope="module")
def standin_python(tmp_path_factory):
    return standin_packager.make_venv(str(tmp_path_factory.mktemp("venv") / "env"))


def project(tmp_path):
    write(tmp_path, "main.py", 'import Form2\nif __name__ == "__main__":\n    print("hi")\n')
    write(tmp_path, "Form2.py", "X = 1\n")
    write(tmp_path, "Fun.py", "Y = 2\n")
    write(tmp_path, "Resources/logo.png", "png")
    write(tmp_path, "Resources/clip.mp4", "mp4")


def run_driver(tmp_path, python, **extra):
    options = {"dir": str(tmp_path), "python": python, "name": "演示", "version": "2.1", "desc": "d", "tool": "pyinstaller",
               "compiler": "mingw64", "onefile": False, "noconsole": True, "upx": True, "excludes": "a，b",
               "icon": "", "outdir": "dist", "entry": "main.py", "encrypt": False, "pure": False, "packages": "",
               "bundleFiles": [], "versionInfo": "# UTF-8\nVSVersionInfo()\n"}
    options.update(extra)
    (tmp_path / "_kelo_publish.py").write_text(driver_text(options), encoding="utf-8")
    return subprocess.run([python, "_kelo_publish.py"], cwd=str(tmp_path), capture_output=True, text=True, timeout=120)


def test_whole_build_with_the_standin(tmp_path, standin_python):
    project(tmp_path)
    write(tmp_path, "ai.json", '{"apiKey": "sk-abcdefghijklmnopqrstu"}')
    done = run_driver(tmp_path, standin_python, bundleFiles=["Resources/logo.png", "Resources/clip.mp4"])
    assert done.returncode == 0, done.stdout + done.stderr
    out = done.stdout
    for line in ("[2/4] 准备入口脚本", "[4/4] 开始打包（pyinstaller）", "Building COLLECT", "打包完成："):
        assert line in out
    assert "已把 1 个本机配置文件移出工程" in out and "sk-abc" not in out
    args = json.load(open(tmp_path / "build" / "standin_args.json", encoding="utf-8"))
    root = str(tmp_path)
    assert args == ["--noconfirm", "--clean", "--distpath", root + "/dist", "--workpath", root + "/build/pyinstaller",
                    "--specpath", root + "/build", "--name", "演示", "--onedir", "--noconsole",
                    "--exclude-module", "a", "--exclude-module", "b",
                    "--hidden-import", "Form2", "--hidden-import", "Fun",       # root modules, loaded by name
                    "--add-data", root + "/Resources/clip.mp4:Resources",       # carried; the folder is not
                    "--hidden-import", "_kelo_assets",
                    "--version-file", root + "/build/version_info.txt", root + "/_kelo_main.py"]
    program = tmp_path / "dist" / "演示" / "演示"
    assert os.access(program, os.X_OK)
    assert (tmp_path / "_kelo_assets.py").exists() and not (tmp_path / "ai.json").exists()
    assert not list((tmp_path / "dist").rglob("ai.json"))


def test_missing_packager_and_missing_entry_fail_with_one_error_line(tmp_path, standin_python):
    project(tmp_path)
    done = run_driver(tmp_path, "/usr/bin/python3")
    assert done.returncode == 1
    assert done.stdout.strip().splitlines()[-1].startswith("[ERROR] 这个 Python 里还没装打包工具 pyinstaller。")
    done = run_driver(tmp_path, standin_python, entry="nothing.py")
    assert done.returncode == 1 and "[ERROR] 找不到打包入口: nothing.py" in done.stdout


# A save killed half-way leaves "{name}.tmp{pid}-{n}" files; a package must not carry them,
# whether the resources go in as they are or through the staging copy.
@pytest.mark.parametrize("encrypt", [False, True])
def test_write_leftovers_stay_out_of_packaged_resources(tmp_path, encrypt):
    res = tmp_path / "Resources"
    (res / "img").mkdir(parents=True)
    (res / "img" / "logo.png").write_bytes(b"png")
    (res / "img" / "logo.png.tmp4242-3").write_bytes(b"half")
    driver = load_driver({"dir": str(tmp_path), "encrypt": encrypt})
    staged = driver.prepare_resources()
    kept = sorted(os.path.relpath(os.path.join(d, f), staged) for d, _s, fs in os.walk(staged) for f in fs)
    assert kept == [os.path.join("img", "logo.png")]
    assert staged != str(res)
