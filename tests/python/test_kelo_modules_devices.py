# Components that talk to devices or programs: Serial and Dht over a pseudo-terminal pair, Phone
# against a stand-in adb program, AudioPlayer and Printer against stand-in player and lp programs,
# system information on Linux, and the clear message of every component whose library is missing.
import os
import stat
import sys
import threading
import time
import tkinter as tk

import pytest

from conftest import add
from kelo_modules_helpers import block_imports, km, run_loop, wait_for  # noqa: F401


@pytest.fixture
def pty_pair():
    """(device path for the component, fd of the other end)."""
    master, slave = os.openpty()
    path = os.ttyname(slave)
    yield path, master
    os.close(master)
    os.close(slave)


def _read_fd(fd, count, timeout=5):
    os.set_blocking(fd, False)
    data, deadline = b"", time.monotonic() + timeout
    while len(data) < count and time.monotonic() < deadline:
        try:
            data += os.read(fd, 1024)
        except BlockingIOError:
            time.sleep(0.01)
    return data


def test_serial_send_and_read_over_a_pty(km, pty_pair):
    path, other = pty_pair
    ser = km.Serial(port=path, baudrate=115200, databits="8", stopbits="1", parity="none", timeout=1)
    assert ser.parity == "N" and not ser.is_open()
    assert ser.send("你好") == 6 and ser.is_open()      # opens on first use
    assert ser.send_line("ok") == 3
    assert _read_fd(other, 9) == "你好ok\n".encode("utf-8")
    os.write(other, b"  line one \r\nrest")
    assert ser.read_line() == "line one"
    assert wait_for(lambda: ser._ser.in_waiting == 4)
    assert ser.read_all() == "rest"
    ser.close()
    assert not ser.is_open()


def test_serial_loop_hands_each_line_to_on_data(km, fun, form, root, pty_pair):
    path, other = pty_pair
    text = add(fun, form, "Text1", tk.Text(form))
    ser = km.Serial(port=path, timeout=0.2, element="Text1")
    lines = []
    ser.on_data = lambda line: lines.append((line, threading.current_thread() is threading.main_thread()))
    ser.start(delay=0)
    try:
        os.write(other, b"a1\n\n")
        os.write(other, b"b2\n")
        assert run_loop(root, lambda: len(lines) == 2)
        assert lines == [("a1", True), ("b2", True)]
        assert text.get("1.0", "end-1c").splitlines()[-2:] == ["a1", "b2"]
    finally:
        ser.close()


def test_serial_open_failure_is_a_clear_error(km, tmp_path):
    ser = km.Serial(port=str(tmp_path / "ttyNone"))
    with pytest.raises(RuntimeError, match="串口 .*ttyNone 打开失败"):
        ser.open()


@pytest.mark.parametrize("line, value", [
    ("T:25.3 H:60.1", (25.3, 60.1)),
    ("25.3,60.1", (25.3, 60.1)),
    ("温度=-4 湿度=33.5 %", (-4.0, 33.5)),
    ("OK 21", None),
    ("junk", None),
    ("", None),
])
def test_dht_parse(km, line, value):
    assert km.Dht.parse(line) == value


def test_dht_loop_reports_the_latest_reading(km, root, pty_pair):
    path, other = pty_pair
    dht = km.Dht(port=path)
    got = []
    dht.on_data = lambda t, h: got.append((t, h))
    dht.open()                                             # opening flushes what was waiting
    os.write(other, b"T:20.0 H:50.0\nT:25.3 H:60.1\n")     # a stale line queued before the loop
    dht.loop(interval=0.05)
    try:
        assert run_loop(root, lambda: got)
        assert got[0] == (25.3, 60.1)                       # the newest reading, not the backlog
        assert dht.history()[0] == "温度 25.3 C  湿度 60.1 %"
        os.write(other, b"nonsense\n18,40\n")
        assert run_loop(root, lambda: (18.0, 40.0) in got)
    finally:
        dht.close()


def _script(path, body):
    path.write_text("#!/bin/sh\n" + body, encoding="utf-8")
    path.chmod(path.stat().st_mode | stat.S_IXUSR)
    return str(path)


def test_phone_runs_adb_with_an_argument_list(km, root, tmp_path):
    log = tmp_path / "args.txt"
    adb = _script(tmp_path / "adb", 'for a in "$@"; do printf "[%%s]" "$a" >> "%s"; done; echo >> "%s"\n'
                  'if [ "$1" = devices ]; then printf "List of devices attached\\nemu-1\\tdevice\\nx\\toffline\\n\\n"; '
                  'else echo "out:$*"; echo "warn" >&2; fi\n' % (log, log))
    phone = km.Phone(adbPath=adb, serial="emu-1")
    got = []
    phone.on_data = got.append
    assert phone.devices() == ["emu-1"]
    out = phone.shell("ls /sdcard; echo 'a b'")
    assert out.startswith("out:-s emu-1 shell ls /sdcard; echo 'a b'")
    phone.push(str(tmp_path / "my file.txt"), "/sdcard/x")
    lines = log.read_text(encoding="utf-8").splitlines()
    assert lines[0] == "[devices]"                              # no -s for the device list
    assert lines[1] == "[-s][emu-1][shell][ls /sdcard; echo 'a b']"    # one argument, no local shell
    assert lines[2] == "[-s][emu-1][push][%s][/sdcard/x]" % (tmp_path / "my file.txt")
    assert "[err] warn" in phone.history()
    assert run_loop(root, lambda: len(got) == 2)


def test_phone_missing_adb_and_timeout(km, tmp_path):
    with pytest.raises(RuntimeError) as e:
        km.Phone(adbPath=str(tmp_path / "no-adb")).devices()
    assert str(e.value) == "找不到 adb（%s），请安装 Android 平台工具或填对「adb 路径」" % (tmp_path / "no-adb")
    slow = km.Phone(adbPath=_script(tmp_path / "adb", "/bin/sleep 5\n"))
    with pytest.raises(RuntimeError) as e:
        slow.shell("getprop", timeout=0.3)
    assert str(e.value) == "adb 执行超时: shell getprop"


@pytest.fixture
def fake_bin(tmp_path, monkeypatch):
    """A folder of stand-in programs placed first on PATH (and nothing else from the system)."""
    folder = tmp_path / "bin"
    folder.mkdir()
    monkeypatch.setenv("PATH", str(folder))
    return folder


def _wav(path):
    import wave
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(8000)
        w.writeframes(b"\0\0" * 80)
    return path


def test_audio_player_plays_wav_without_pygame_through_a_system_player(km, monkeypatch, tmp_path, fake_bin):
    block_imports(monkeypatch, "pygame")
    runs = tmp_path / "runs.txt"
    _script(fake_bin / "aplay", 'echo "$@" >> "%s"\n/bin/sleep 0.2\n' % runs)
    wav = _wav(tmp_path / "叮.wav")
    player = km.AudioPlayer(filename=str(wav))
    assert player.play() is True and player.is_playing()
    assert wait_for(lambda: runs.exists() and runs.read_text(encoding="utf-8") == "-q %s\n" % wav)
    assert wait_for(lambda: not player.is_playing())
    player.play(loop=True)                                  # looping starts the player again
    assert wait_for(lambda: len(runs.read_text(encoding="utf-8").splitlines()) >= 3)
    player.pause()
    assert not player.is_playing()
    player.stop()
    count = len(runs.read_text(encoding="utf-8").splitlines())
    time.sleep(0.5)
    assert len(runs.read_text(encoding="utf-8").splitlines()) == count   # stop ends the loop
    with pytest.raises(RuntimeError) as e:
        player.play(str(tmp_path / "a.mp3") if (tmp_path / "a.mp3").write_bytes(b"x") else None)
    assert str(e.value) == "播放 mp3 / ogg 需要 pygame，请先执行：pip install pygame"


def test_audio_player_without_any_player_says_so(km, monkeypatch, tmp_path, fake_bin):
    block_imports(monkeypatch, "pygame")
    with pytest.raises(RuntimeError, match="没有找到播放 WAV 的程序"):
        km.AudioPlayer(filename=str(_wav(tmp_path / "a.wav"))).play()
    with pytest.raises(RuntimeError, match="音频文件不存在"):
        km.AudioPlayer(filename=str(tmp_path / "none.wav")).play()


def test_printer_prints_files_and_text_through_lp(km, tmp_path, fake_bin):
    printer = km.Printer(printerName="办公室")
    doc = tmp_path / "-rf.txt"
    doc.write_text("x", encoding="utf-8")
    with pytest.raises(RuntimeError, match="没有找到打印命令 lp"):
        printer.print_file(str(doc))
    args = tmp_path / "lp_args.txt"
    _script(fake_bin / "lp", 'for a in "$@"; do echo "$a"; done > "%s"\n/bin/cat "$4" > "%s.content"\n' % (args, args))
    assert printer.print_file(str(doc)) is True
    assert args.read_text(encoding="utf-8").splitlines() == ["-d", "办公室", "--", str(doc)]
    assert printer.print_text("第一页\n内容", title="周报 3/4") is True
    assert (tmp_path / "lp_args.txt.content").read_text(encoding="utf-8") == "第一页\n内容"
    with pytest.raises(RuntimeError, match="要打印的文件不存在"):
        printer.print_file(str(tmp_path / "none.txt"))
    _script(fake_bin / "lpstat", 'printf "办公室\\n家里\\n"\n')
    assert printer.printers() == ["办公室", "家里"]


@pytest.mark.skipif(sys.platform.startswith("win"), reason="the Linux stand-ins")
def test_system_info_and_functions_on_linux(km, fun, root):
    info = km.Wmi()
    cpu, mem, disks = info.cpu(), info.memory(), info.disks()
    assert cpu["threads"] == os.cpu_count() and cpu["cores"] >= 1 and cpu["name"]
    assert 0 < mem["free"] <= mem["total"]
    assert any(d["device"] == "/" or d["total"] > 0 for d in disks)
    with pytest.raises(RuntimeError, match="只能在 Windows 上使用"):
        info.query("SELECT * FROM Win32_Process")
    win = km.Win32()
    fun.root = root
    assert win.clipboard_set("剪贴板") is True and win.clipboard_get() == "剪贴板"
    assert win.screen_size() == (root.winfo_screenwidth(), root.winfo_screenheight())


def test_win32_run_starts_a_program_without_a_shell(km, tmp_path):
    out = tmp_path / "ran.txt"
    pid = km.Win32().run([sys.executable, "-c", "import sys; open(sys.argv[1], 'w').write(sys.argv[2])",
                          str(out), "a;b $(x)"])
    assert pid > 0
    assert wait_for(lambda: out.exists() and out.read_text() == "a;b $(x)")


# Each optional library missing: the call raises the install hint instead of crashing at import.
MISSING = [
    ("Serial", {}, lambda c: c.open(), "serial", "pyserial"),
    ("Serial", {}, lambda c: c.ports(), "serial", "pyserial"),
    ("Dht", {}, lambda c: c.open(), "serial", "pyserial"),
    ("Bluetooth", {"address": "AA:BB"}, lambda c: c.connect(), "bleak", "bleak"),
    ("Mqtt", {}, lambda c: c.connect(), "paho.mqtt.client", "paho-mqtt"),
    ("Ssh", {}, lambda c: c.run("ls"), "paramiko", "paramiko"),
    ("Usb", {"vendor": "1a86", "product": "7523"}, lambda c: c.open(), "usb.core", "pyusb"),
    ("Selenium", {}, lambda c: c.open("about:blank"), "selenium.webdriver", "selenium"),
    ("Camera", {}, lambda c: c.open(), "cv2", "opencv-python"),
    ("AudioCapture", {}, lambda c: c.record(), "sounddevice", "sounddevice"),
    ("RecordScript", {}, lambda c: c.start(), "pynput.mouse", "pynput"),
    ("ObjectRecognizer", {}, lambda c: c.detect("a.png"), "cv2", "opencv-python"),
]


@pytest.mark.parametrize("name, kwargs, call, module, package", MISSING)
def test_missing_library_message(km, monkeypatch, name, kwargs, call, module, package):
    block_imports(monkeypatch, "serial", "bleak", "paho", "paho.mqtt", "paho.mqtt.client", "paramiko", "usb",
                  "usb.core", "selenium", "selenium.webdriver", "cv2", "sounddevice", "numpy", "pynput",
                  "pynput.mouse", "pynput.keyboard")
    comp = getattr(km, name)(**kwargs)
    with pytest.raises(RuntimeError) as e:
        call(comp)
    assert str(e.value) == "缺少依赖库 %s，请先执行：pip install %s" % (module, package)


def test_video_player_needs_a_canvas_before_anything_else(km, fun, form):
    add(fun, form, "Label1", tk.Label(form))
    add(fun, form, "Entry1", tk.Entry(form))
    for element in ("", "Entry1", "Nope"):
        with pytest.raises(RuntimeError) as e:
            km.VideoPlayer(filename="a.mp4", element=element).play()
        assert str(e.value) == "视频要显示在画布上：把属性「绑定控件」填成画布名（如 Canvas1）再播放"


def test_web_view_without_the_html_library_opens_the_system_browser(km, monkeypatch, tmp_path, fake_bin):
    block_imports(monkeypatch, "tkinterweb")
    seen = tmp_path / "url.txt"
    monkeypatch.setenv("BROWSER", _script(fake_bin / "browser", 'echo "$1" > "%s"\n' % seen))
    assert km.WebView(url="http://127.0.0.1:1/页面").open() is True
    assert wait_for(lambda: seen.exists() and seen.read_text(encoding="utf-8").strip() == "http://127.0.0.1:1/页面")
