# A generated program with one of every function component starts on a machine without any of the
# optional libraries: building the components neither imports them, connects, nor waits.
import shutil
import sys
import time

from conftest import load_fun
from kelo_modules_helpers import MODULES, block_imports

OPTIONAL = ("serial", "serial.tools", "serial.tools.list_ports", "paho", "paho.mqtt", "paho.mqtt.client",
            "paramiko", "bleak", "usb", "usb.core", "usb.util", "wmi", "win32print", "win32api", "win32gui",
            "win32con", "tkinterweb", "selenium", "selenium.webdriver", "cv2", "pygame", "sounddevice",
            "numpy", "pynput", "pynput.mouse", "pynput.keyboard")



# What the generated form code writes for every component with its catalog defaults.
GENERATED = [
    ("Phone", dict(adbPath="adb", encoding="utf-8")),
    ("Serial", dict(port="COM3", baudrate=9600, databits=8, stopbits=1, parity="N", timeout=1,
                    encoding="utf-8", element="Text1")),
    ("Bluetooth", dict(timeout=10)),
    ("Socket", dict(ip="127.0.0.1", port=8888, protocol="TCP", listen=False, buffsize=4096, encoding="utf-8")),
    ("Mqtt", dict(broker="broker.emqx.io", port=1883, keeplive=60, topic="kelo/test", encoding="utf-8")),
    ("Smtp", dict(server="smtp.qq.com", port=465, ssl=True)),
    ("Ssh", dict(host="127.0.0.1", port=22, username="root", password=123456, encoding="utf-8")),
    ("Usb", dict(buffsize=4096, encoding="utf-8")),
    ("Wmi", dict(namespace="root/cimv2")),
    ("Win32", dict()),
    ("Printer", dict()),
    ("WebView", dict(url="https://www.python.org/")),
    ("Selenium", dict(driver="chrome", headless=False)),
    ("Camera", dict(index=0, width=640, height=480, interval=60)),
    ("VideoPlayer", dict()),
    ("AudioPlayer", dict(loop=False)),
    ("AudioCapture", dict(seconds=5, rate=16000, savePath="record.wav")),
    ("RecordScript", dict(savePath="record.json")),
    ("ObjectRecognizer", dict(scale=1.1, neighbors=5)),
    ("Dht", dict(port="COM3", baudrate=9600, model="DHT11")),
    ("FileReader", dict(datatype="TXT", filename="Resources/data.txt", encoding="utf-8")),
    ("DataTable", dict(columns="姓名,年龄,班级")),
]


def test_every_component_builds_from_generated_code_without_optional_libraries(project, monkeypatch):
    folder, _ = project
    block_imports(monkeypatch, *OPTIONAL)
    shutil.copy(MODULES, folder / "kelo_modules.py")
    monkeypatch.syspath_prepend(str(folder))
    monkeypatch.delitem(sys.modules, "kelo_modules", raising=False)
    fun = load_fun(str(folder / "Fun.py"))      # Fun imports kelo_modules and binds itself
    km = sys.modules["kelo_modules"]
    try:
        assert km._fun() is fun
        started = time.monotonic()
        for name, kwargs in GENERATED:
            comp = getattr(km, name)(**kwargs)
            assert isinstance(comp, km._Comp) and comp.on_data is None and comp.on_connect is None
            if name in fun._COMPONENTS:
                assert getattr(fun, name) is getattr(km, name)  # Fun re-exports the class
            comp.on_data = lambda *a: None
            fun.register(name + "1", comp)
        assert time.monotonic() - started < 2                  # nothing connects or waits
    finally:
        sys.modules.pop("kelo_modules", None)
