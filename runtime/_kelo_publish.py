# -*- coding: utf-8 -*-
# ============================================================
# _kelo_publish.py —— Kelo 打包脚本（自动生成）
# 打包结束后可以删掉它，以及 _kelo_main.py、_kelo_assets.py、_appicon.ico、_appicon.py。
# 选项放在下面那行 base64 JSON 里，由 json.loads 读出来。
# ============================================================
import base64
import datetime
import json
import os
import re
import shutil
import subprocess
import sys

OPTIONS_B64 = "@KELO_PUBLISH_OPTIONS@"


def load_options(text):
    """打包选项：base64 编码的 JSON。"""
    return json.loads(base64.b64decode(text.encode("ascii")).decode("utf-8"))


OPT = load_options(OPTIONS_B64) if not OPTIONS_B64.startswith("@") else {}
ROOT = os.path.abspath(OPT.get("dir") or os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build")
SEP = ";" if os.name == "nt" else ":"
EXE = ".exe" if os.name == "nt" else ""

SKIP_DIRS = {"BackUp", "build", "dist", "__pycache__", ".git", "node_modules", ".kelo"}
SECRET_NAMES = {"ai.json", "art.json", "video.json", "config.json", ".env"}
PUBLIC_CERTS = {"cacert.pem", "ca-bundle.pem", "ca-certificates.pem"}
SCANNED_EXT = (".json", ".env", ".ini", ".cfg", ".conf", ".yaml", ".yml", ".toml", ".properties", ".bat", ".ps1")
MAX_SCANNED = 400
MODEL_KEY = re.compile(r"sk-[A-Za-z0-9_\-]{16,}")
QUOTED_KEY = re.compile(r"[\"'](apiKey|api_key|apikey|sessiontoken|secret|access_key)[\"']\s*[:=]\s*[\"'][^\"'\r\n]{8,}[\"']",
                        re.IGNORECASE)
TEXT_EXT = {".txt", ".json", ".csv", ".xml", ".yaml", ".yml", ".sql", ".md", ".py", ".ini", ".log"}
BINARY_EXT = {".png", ".jpg", ".jpeg", ".gif", ".bmp", ".webp", ".ico", ".db", ".sqlite", ".sqlite3", ".dat"}
VIDEO_EXT = {".mp4", ".mov", ".avi", ".mkv", ".m4v"}


def say(text=""):
    print(text, flush=True)


def warn(text):
    say("[WARN] " + text)


class Fatal(Exception):
    pass


def fatal(text):
    raise Fatal(text)


def full(path):
    """相对路径按工程目录补全。"""
    return path if os.path.isabs(path) else os.path.join(ROOT, path)


# ---------------- 本机配置文件（密钥）检查 ----------------
def is_secret_name(name):
    lower = name.lower()
    if lower in SECRET_NAMES:
        return True
    if lower in PUBLIC_CERTS:
        return False
    return lower.endswith((".pem", ".key", ".pfx", ".p12"))


def secret_in_text(text):
    if MODEL_KEY.search(text):
        return "含有模型服务密钥"
    if QUOTED_KEY.search(text):
        return "含有密钥字段"
    return ""


def secret_hits(folder):
    """[(相对路径, 原因, 是否按名字)]；只说文件和原因，不碰里面的值。"""
    hits, scanned = [], 0
    for dirpath, dirnames, filenames in os.walk(folder):
        dirnames[:] = sorted(d for d in dirnames if d not in SKIP_DIRS)
        for name in sorted(filenames):
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, folder).replace(os.sep, "/")
            if is_secret_name(name):
                hits.append((rel, "本机配置文件", True))
                continue
            if name.lower().endswith(SCANNED_EXT) and scanned < MAX_SCANNED:
                scanned += 1
                try:
                    with open(path, "r", encoding="utf-8", errors="replace") as f:
                        reason = secret_in_text(f.read(1 << 20))
                except OSError:
                    reason = ""
                if reason:
                    hits.append((rel, reason, False))
    hits.sort(key=lambda h: h[0])
    return hits


def move_out(folder, rels, stamp=None):
    """把文件移进 .kelo/_moved_{时间}/（路径里的分隔符换成 _）；返回移不动的那些。"""
    stamp = stamp or datetime.datetime.now().strftime("%Y%m%d_%H%M%S")
    target = os.path.join(folder, ".kelo", "_moved_" + stamp)
    failed = []
    for rel in rels:
        try:
            os.makedirs(target, exist_ok=True)
            shutil.move(os.path.join(folder, *rel.split("/")), os.path.join(target, re.sub(r"[\\/]", "_", rel)))
        except Exception:
            failed.append(rel)
    return failed


def check_secrets():
    hits = secret_hits(ROOT)
    for name in (".env", "ai.json", "art.json", "video.json", "config.json"):
        if os.path.isfile(os.path.join(ROOT, name)) and not any(h[0] == name for h in hits):
            hits.append((name, "本机配置文件", True))
    if not hits:
        return
    rels = [h[0] for h in hits]
    failed = move_out(ROOT, rels)
    moved = [r for r in rels if r not in failed]
    if moved:
        warn("已把 %d 个本机配置文件移出工程（.kelo/_moved_*，不进包）：" % len(moved))
        for rel in moved:
            say("    " + rel)
    if failed:
        fatal("工程目录里有无法自动移出的配置文件，已停止打包。" + "、".join(failed))


# ---------------- 资源打包 ----------------
def bundle_files():
    """勾选的文件：(内嵌到 _kelo_assets 的 [(rel, 路径)], 作为数据文件带上的 [(路径, rel)])。"""
    embedded, carried = [], []
    for raw in OPT.get("bundleFiles") or []:
        rel = str(raw).replace("\\", "/")
        while rel.startswith("./"):
            rel = rel[2:]
        path = os.path.join(ROOT, *rel.split("/"))
        if not os.path.isfile(path) or not os.access(path, os.R_OK):
            warn("勾选的文件找不到或读不了，跳过：" + rel)
            continue
        ext = os.path.splitext(rel)[1].lower()
        if ext in TEXT_EXT or ext in BINARY_EXT:
            embedded.append((rel, path))
        else:
            carried.append((path, rel))
    return embedded, carried


ASSETS_MODULE = '''# -*- coding: utf-8 -*-
# 打包进程序的资源（Kelo 打包时生成，可以删除）
import base64
import hashlib
import os
import tempfile

_TEXT = %s
_BINARY = %s


def names():
    return sorted(list(_TEXT) + list(_BINARY))


def has(name):
    return name in _TEXT or name in _BINARY


def get_bytes(name):
    if name in _TEXT:
        return _TEXT[name].encode("utf-8")
    if name in _BINARY:
        return base64.b64decode(_BINARY[name])
    return b""


def get_text(name, encoding="utf-8"):
    if name in _TEXT:
        return _TEXT[name]
    return get_bytes(name).decode(encoding, "replace")


def get_sql(name):
    return get_text(name)


def _user_dir():
    """本用户自己的临时目录（0700）；别人建的或别人能进的不用。"""
    tag = str(os.getuid()) if hasattr(os, "getuid") else "user"
    folder = os.path.join(tempfile.gettempdir(), "kelo_assets_" + tag)
    try:
        os.mkdir(folder, 0o700)
    except FileExistsError:
        pass
    st = os.lstat(folder)
    if hasattr(os, "getuid") and (not os.path.isdir(folder) or os.path.islink(folder)
                                  or st.st_uid != os.getuid() or st.st_mode & 0o077):
        raise OSError("临时目录不安全: " + folder)
    return folder


def get_path(name):
    if not has(name):
        return ""
    folder = os.path.join(_user_dir(), hashlib.md5(name.encode("utf-8")).hexdigest()[:12])
    path = os.path.join(folder, os.path.basename(name.replace("\\\\", "/")) or "asset.bin")
    data = get_bytes(name)
    if not os.path.isfile(path) or os.path.getsize(path) != len(data):
        os.makedirs(folder, 0o700, exist_ok=True)
        fd, tmp = tempfile.mkstemp(dir=folder)
        with os.fdopen(fd, "wb") as f:
            f.write(data)
        os.replace(tmp, path)
    return path
'''


def write_assets(embedded):
    text, binary = {}, {}
    for rel, path in embedded:
        with open(path, "rb") as f:
            data = f.read()
        if os.path.splitext(rel)[1].lower() in TEXT_EXT:
            text[rel] = data.decode("utf-8", "replace")
        else:
            binary[rel] = base64.b64encode(data).decode("ascii")
    # JSON 的字符串和字典写法也是合法的 Python 字面量（ensure_ascii：只有 ASCII）
    source = ASSETS_MODULE % (json.dumps(text, ensure_ascii=True, sort_keys=True),
                              json.dumps(binary, ensure_ascii=True, sort_keys=True))
    with open(os.path.join(ROOT, "_kelo_assets.py"), "w", encoding="utf-8") as f:
        f.write(source)


def form_modules(entry):
    """工程根目录下的窗体模块（运行时按名字加载，打包工具看不到这些 import）。"""
    skip = {os.path.basename(entry).lower(), "main.py", "__init__.py"}
    out = []
    for name in sorted(os.listdir(ROOT)):
        if name.endswith(".py") and name.lower() not in skip and not name.startswith("_kelo_") \
                and os.path.isfile(os.path.join(ROOT, name)):
            out.append(name[:-3])
    return out


def split_list(text):
    return [p.strip() for p in re.split(r"[,，\n]", text or "") if p.strip()]


# ---------------- 打包命令行 ----------------
def pyinstaller_args(p):
    a = ["-m", "PyInstaller", "--noconfirm", "--clean", "--distpath", p["outdir"],
         "--workpath", p["root"] + "/build/pyinstaller", "--specpath", p["root"] + "/build",
         "--name", p["name"], "--onefile" if p["onefile"] else "--onedir",
         "--noconsole" if p["noconsole"] else "--console"]
    if p.get("icon"):
        a += ["--icon", p["icon"]]
    for path in p.get("extraPaths", []):
        a += ["--paths", path]
    if not p.get("upx", True):
        a.append("--noupx")
    for m in p.get("excludes", []):
        a += ["--exclude-module", m]
    for m in p.get("formModules", []):
        a += ["--hidden-import", m]
    if p.get("resDir"):
        a += ["--add-data", p["resDir"] + p["sep"] + p["resName"]]
    for c in p.get("carried", []):
        folder = c["rel"].rsplit("/", 1)[0] if "/" in c["rel"] else "."
        a += ["--add-data", c["file"] + p["sep"] + folder]
    if p.get("assetsDir"):
        a += ["--add-data", p["assetsDir"] + p["sep"] + "assets"]
    if p.get("embeddedAssets"):
        a += ["--hidden-import", "_kelo_assets"]
    if p.get("versionFile"):
        a += ["--version-file", p["versionFile"]]
    a.append(p["entry"])
    return a


def nuitka_args(p):
    a = ["-m", "nuitka", "--assume-yes-for-downloads", "--standalone", "--enable-plugin=tk-inter",
         "--output-dir=" + p["outdir"], "--output-filename=" + p["name"] + ".exe"]
    if p["onefile"]:
        a.append("--onefile")
    a.append("--windows-console-mode=disable" if p["noconsole"] else "--windows-console-mode=force")
    if p.get("compiler") == "msvc":
        a.append("--msvc=latest")
    if p.get("icon"):
        a.append("--windows-icon-from-ico=" + p["icon"])
    for m in p.get("excludes", []):
        a.append("--nofollow-import-to=" + m)
    for m in p.get("formModules", []):
        a.append("--include-module=" + m)
    if p.get("resDir"):
        a.append("--include-data-dir=" + p["resDir"] + "=" + p["resName"])
    if p.get("assetsDir"):
        a.append("--include-data-dir=" + p["assetsDir"] + "=assets")
    for c in p.get("carried", []):
        a.append("--include-data-file=" + c["file"] + "=" + c["rel"])
    if p.get("embeddedAssets"):
        a.append("--include-module=_kelo_assets")
    if p.get("version"):
        a.append("--product-version=" + p["version"])
    a.append(p["entry"])
    return a


def packager_args(plan):
    return nuitka_args(plan) if plan.get("tool") == "nuitka" else pyinstaller_args(plan)


# ---------------- 各个步骤 ----------------
def run_streamed(cmd, cwd=None, prefix=""):
    """运行一个命令，把输出一行一行打印出来；返回 (返回码, 最后几行)。"""
    env = dict(os.environ, PYTHONIOENCODING="utf-8", PYTHONUNBUFFERED="1")
    proc = subprocess.Popen(cmd, cwd=cwd or ROOT, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
    tail = []
    for raw in proc.stdout:
        line = raw.decode("utf-8", "replace").rstrip("\r\n")
        say(prefix + line)
        tail = (tail + [line])[-12:]
    return proc.wait(), tail


def has_module(python, module):
    return subprocess.call([python, "-c", "import " + module], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL) == 0


# A save killed half-way leaves "{name}.tmp{pid}-{n}" beside the file it was replacing: such
# leftovers never go into a package.
WRITE_TEMP = re.compile(r"\.tmp\d+-\d+$")


def skip_write_temps(_dir, names):
    return [n for n in names if WRITE_TEMP.search(n)]


def has_write_temps(folder):
    return any(skip_write_temps(d, files) for d, _sub, files in os.walk(folder))


def prepare_resources():
    res_dir = os.path.join(ROOT, "Resources")
    if not os.path.isdir(res_dir):
        return ""
    if not OPT.get("encrypt"):
        if not has_write_temps(res_dir):
            return res_dir
        target = os.path.join(BUILD, "_kelo_res")
        shutil.rmtree(target, ignore_errors=True)
        shutil.copytree(res_dir, target, ignore=skip_write_temps)
        return target
    say("[1/4] 加密素材（Resources -> .dat）")
    target = os.path.join(BUILD, "_kelo_res")
    shutil.rmtree(target, ignore_errors=True)
    if OPT.get("drama"):
        warn("这个版本还没有互动剧的 .dat 素材格式，素材按原样带上")
    shutil.copytree(res_dir, target, ignore=skip_write_temps)
    return target


def compile_sources(entry):
    """把源码复制到 build/PYD 并用 Cython 编成扩展模块；返回 (新入口, 额外模块路径)。"""
    say("[2/4] 准备编译目录 build/PYD")
    pyd = os.path.join(BUILD, "PYD")
    shutil.rmtree(pyd, ignore_errors=True)
    os.makedirs(pyd)
    for name in os.listdir(ROOT):
        if name in ("build", "dist", "BackUp", "__pycache__", ".git", "Resources", "assets") or WRITE_TEMP.search(name):
            continue
        src = os.path.join(ROOT, name)
        if os.path.isdir(src):
            shutil.copytree(src, os.path.join(pyd, name), ignore=skip_write_temps)
        else:
            shutil.copy2(src, os.path.join(pyd, name))
    entry_copy = os.path.join(pyd, os.path.basename(entry))
    with open(entry_copy, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r"if\s+__name__\s*==\s*['\"]__main__['\"]\s*:", 'if __name__ != "__main__":', text)
    with open(entry_copy, "w", encoding="utf-8") as f:
        f.write(text)
    say("[3/4] 编译成 .pyd（别人拿不到 .py 源码）")
    helper = os.path.join(pyd, "compile_pyd.py")
    with open(helper, "w", encoding="utf-8") as f:
        f.write("import glob, sys\nfrom setuptools import setup\nfrom Cython.Build import cythonize\n"
                "mods = [p for p in glob.glob('*.py') if p != 'compile_pyd.py']\n"
                "sys.argv = [sys.argv[0], 'build_ext', '--inplace']\n"
                "setup(ext_modules=cythonize(mods, language_level=3, quiet=True))\n")
    code, tail = run_streamed([OPT["python"], "compile_pyd.py"], cwd=pyd, prefix="[WARN] 当前：")
    if code != 0:
        for line in tail:
            say(line)
        fatal("Cython 编译失败：需要 cython + C 编译器。（pip install cython，再装好 C 编译器）")
    ext = ".pyd" if os.name == "nt" else ".so"
    for name in os.listdir(pyd):
        path = os.path.join(pyd, name)
        if name.endswith((".c", ".html")) or (name.endswith(".py") and name != "compile_pyd.py"):
            os.remove(path)
        elif name.endswith((".pyd", ".so")) and name.count(".") > 1:
            os.replace(path, os.path.join(pyd, name.split(".")[0] + ext))
    os.remove(helper)
    main = os.path.join(pyd, "_kelo_main.py")
    module = os.path.splitext(os.path.basename(entry))[0]
    with open(main, "w", encoding="utf-8") as f:
        f.write("import os, sys\nsys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))\n"
                "import %s\n" % module)
    return main, [pyd]


def pure_python(tool):
    say("[3/4] 纯净环境打包（最小包）")
    env = os.path.join(BUILD, "pure_env")
    python = os.path.join(env, "Scripts", "python.exe") if os.name == "nt" else os.path.join(env, "bin", "python")
    if not os.path.isfile(python):
        code = subprocess.call([OPT["python"], "-m", "venv", env])
        if code != 0:
            fatal("创建 venv 失败（返回码 %d）" % code)
    packages = ["pyinstaller" if tool == "pyinstaller" else "nuitka"] + split_list(OPT.get("packages"))
    if OPT.get("drama"):
        packages.append("pygame")
    code, _ = run_streamed([python, "-m", "pip", "install", "--disable-pip-version-check", "-q"] + packages)
    if code != 0:
        warn("pip 安装失败（返回码 %d），改用当前解释器继续" % code)
        return OPT["python"]
    return python


def output_folder():
    outdir = OPT.get("outdir") or "dist"
    outdir = outdir.rstrip("/\\") or outdir
    return outdir if os.path.isabs(outdir) or re.match(r"^[A-Za-z]:[\\/]", outdir) else os.path.join(ROOT, outdir)


def main():
    name, tool = OPT["name"], OPT.get("tool", "pyinstaller")
    say("=" * 56)
    say("Kelo 打包  %s  %s  (%s)" % (name, OPT.get("version", ""), tool))
    say("工程目录 %s" % ROOT)
    say("=" * 56)
    entry = full(OPT.get("entry") or "main.py")
    if not os.path.isfile(entry):
        fatal("找不到打包入口: %s" % OPT.get("entry"))
    module = "PyInstaller" if tool == "pyinstaller" else "nuitka"
    if not has_module(OPT["python"], module):
        fatal("这个 Python 里还没装打包工具 %s。手动安装：%s -m pip install --user %s"
              % (tool, OPT["python"], "PyInstaller" if tool == "pyinstaller" else "nuitka"))
    if OPT.get("encrypt") and tool == "pyinstaller" and not has_module(OPT["python"], "Cython"):
        fatal("勾了「加密打包」但没装 Cython。")
    check_secrets()
    res_dir = prepare_resources()
    embedded, carried = bundle_files()
    if OPT.get("bundleFiles"):
        res_dir = ""
    if embedded:
        write_assets(embedded)
    extra_paths = []
    if OPT.get("encrypt") and tool == "nuitka":
        warn("Nuitka 本身就把源码编成机器码，这次不再额外转 pyd")
    if OPT.get("encrypt") and tool == "pyinstaller":
        entry, extra_paths = compile_sources(entry)
    else:
        say("[2/4] 准备入口脚本")
        copy = os.path.join(ROOT, "_kelo_main.py")
        shutil.copyfile(entry, copy)
        entry = copy
    python = pure_python(tool) if OPT.get("pure") else OPT["python"]
    outdir = output_folder()
    version_file = ""
    if tool == "pyinstaller" and (OPT.get("version") or OPT.get("desc")):
        version_file = os.path.join(BUILD, "version_info.txt")
        os.makedirs(BUILD, exist_ok=True)
        with open(version_file, "w", encoding="utf-8") as f:
            f.write(OPT.get("versionInfo", ""))
    assets = os.path.join(ROOT, "assets")
    plan = {
        "tool": tool, "root": ROOT, "outdir": outdir, "name": name, "onefile": bool(OPT.get("onefile")),
        "noconsole": bool(OPT.get("noconsole")), "icon": full(OPT["icon"]) if OPT.get("icon") else "",
        "extraPaths": extra_paths, "upx": OPT.get("upx", True), "excludes": split_list(OPT.get("excludes")),
        "formModules": form_modules(OPT.get("entry") or "main.py"), "resDir": res_dir,
        "resName": os.path.basename(res_dir) if res_dir and not OPT.get("encrypt") else "Resources",
        "carried": [{"file": f, "rel": r} for f, r in carried],
        "assetsDir": assets if os.path.isdir(assets) and assets != res_dir else "",
        "embeddedAssets": bool(embedded), "versionFile": version_file, "compiler": OPT.get("compiler", "mingw64"),
        "version": OPT.get("version", ""), "entry": entry, "sep": SEP,
    }
    say("[4/4] 开始打包（%s）" % tool)
    code, _ = run_streamed([python] + packager_args(plan))
    if code != 0:
        fatal("打包失败（返回码 %d）" % code)
    onefile = bool(OPT.get("onefile"))
    if tool == "nuitka":
        # Nuitka names the folder after the entry script and the program by --output-filename
        result = outdir if onefile else os.path.join(outdir, os.path.splitext(os.path.basename(entry))[0] + ".dist")
        program = os.path.join(result, name + ".exe")
    else:
        result = outdir if onefile else os.path.join(outdir, name)
        program = os.path.join(result, name + EXE)
    left = secret_hits(result) if os.path.isdir(result) else []
    if left:
        fatal("打包出来的程序里有本机配置文件（AI 密钥等）：%s，已停止。" % "、".join(h[0] for h in left))
    say("打包完成：%s" % outdir)
    say("  可执行文件：%s" % program)


if __name__ == "__main__":
    try:
        main()
    except Fatal as e:
        say("[ERROR] " + str(e))
        sys.exit(1)
