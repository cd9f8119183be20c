# A stand-in for the packager, for tests on machines without it: a package named PyInstaller,
# built here as a wheel and installed into a throw-away virtual environment with pip (no index),
# so that the build driver finds it exactly as it finds the real one. Run as `python -m
# PyInstaller …` it records its arguments in {specpath}/standin_args.json, prints the lines the
# real tool prints on its way, and writes what the real tool writes: {distpath}/{name}/{name}
# plus the data files under _internal in folder mode, {distpath}/{name} in single-file mode.
#
#   python3 standin_packager.py VENV_DIR          → prints the venv's interpreter
#   python3 standin_packager.py --wheel FOLDER    → writes the wheel there, prints its path
#                                                   (for `pip install --find-links FOLDER`)
import base64
import hashlib
import os
import subprocess
import sys
import tempfile
import zipfile

MAIN = r'''
import json, os, shutil, stat, sys

def main(argv):
    opts, data, flags, i = {}, [], set(), 0
    while i < len(argv) - 1:
        a = argv[i]
        if a in ("--distpath", "--workpath", "--specpath", "--name", "--icon", "--paths", "--exclude-module",
                 "--hidden-import", "--version-file"):
            opts.setdefault(a, []).append(argv[i + 1]); i += 2; continue
        if a == "--add-data":
            data.append(argv[i + 1]); i += 2; continue
        flags.add(a); i += 1
    entry = argv[-1]
    spec = opts["--specpath"][0]
    os.makedirs(spec, exist_ok=True)
    with open(os.path.join(spec, "standin_args.json"), "w", encoding="utf-8") as f:
        json.dump(argv, f, ensure_ascii=False)
    if not os.path.isfile(entry):
        print("ERROR: script '%s' not found" % entry, flush=True)
        return 1
    name, dist = opts["--name"][0], opts["--distpath"][0]
    for line in ("INFO: checking Analysis", "INFO: Building PYZ (ZlibArchive)", "INFO: Building PKG (CArchive)",
                 "INFO: Building EXE from EXE-00.toc", "INFO: Building COLLECT COLLECT-00.toc"):
        print(line, flush=True)
    sep = ";" if os.name == "nt" else ":"
    if "--onefile" in flags:
        os.makedirs(dist, exist_ok=True)
        program = os.path.join(dist, name)
    else:
        folder = os.path.join(dist, name)
        shutil.rmtree(folder, ignore_errors=True)
        internal = os.path.join(folder, "_internal")
        os.makedirs(internal)
        for item in data:
            src, dest = item.rsplit(sep, 1)
            target = os.path.join(internal, dest)
            if os.path.isdir(src):
                shutil.copytree(src, target, dirs_exist_ok=True)
            else:
                os.makedirs(target, exist_ok=True)
                shutil.copy2(src, target)
        program = os.path.join(folder, name)
    with open(program, "w") as f:
        f.write("#!/bin/sh\necho built by the stand-in\n")
    os.chmod(program, os.stat(program).st_mode | stat.S_IXUSR)
    return 0

sys.exit(main(sys.argv[1:]))
'''


def build_wheel(folder):
    """A wheel of the stand-in (PyInstaller 0.0.1, pure Python) in `folder`; its path."""
    files = {"PyInstaller/__init__.py": "__version__ = '0.0.1'\n", "PyInstaller/__main__.py": MAIN}
    info = "PyInstaller-0.0.1.dist-info/"
    files[info + "METADATA"] = "Metadata-Version: 2.1\nName: PyInstaller\nVersion: 0.0.1\n"
    files[info + "WHEEL"] = "Wheel-Version: 1.0\nGenerator: kelo-tests\nRoot-Is-Purelib: true\nTag: py3-none-any\n"
    record = []
    for path, text in files.items():
        digest = base64.urlsafe_b64encode(hashlib.sha256(text.encode()).digest()).rstrip(b"=").decode()
        record.append("%s,sha256=%s,%d" % (path, digest, len(text.encode())))
    record.append(info + "RECORD,,")
    files[info + "RECORD"] = "\n".join(record) + "\n"
    wheel = os.path.join(folder, "PyInstaller-0.0.1-py3-none-any.whl")
    with zipfile.ZipFile(wheel, "w") as z:
        for path, text in files.items():
            z.writestr(path, text)
    return wheel


def make_venv(venv):
    """A virtual environment of /usr/bin/python3 with the stand-in installed; its interpreter."""
    subprocess.check_call(["/usr/bin/python3", "-m", "venv", venv])
    python = os.path.join(venv, "bin", "python")
    with tempfile.TemporaryDirectory() as tmp:
        wheel = build_wheel(tmp)
        subprocess.check_call([python, "-m", "pip", "install", "--no-index", "--disable-pip-version-check", "-q", wheel])
    return python


if __name__ == "__main__":
    if sys.argv[1] == "--wheel":
        os.makedirs(sys.argv[2], exist_ok=True)
        print(build_wheel(sys.argv[2]))
    else:
        print(make_venv(sys.argv[1]))
