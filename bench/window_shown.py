#!/usr/bin/env python3
"""Time until a program's main window is on screen, measured from outside through the X server:
kelo-studio (light and dark theme) beside the bare web view and, when it is installed, Qt
Designer (`designer` from Debian's qttools5-dev-tools) started the same way. Prints figures;
asserts nothing.

For each start it records
  mapped   the first top-level window of at least 300×200 pixels is mapped;
  painted  the centre of that window first shows a colour other than the server's black root
           (the window is on screen, drawn);
  first    that first colour (for kelo-studio it must be the theme's background, never white).

usage: window_shown.py BUILD_DIR [RUNS]   (run under xvfb-run -s "-screen 0 1280x800x24 -br")
"""
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, display
from Xlib.error import XError

MIN_W, MIN_H = 300, 200
TIMEOUT = 20.0


def centre_colour(disp, window):
    """The colour at the centre of `window` as '#rrggbb', or None when it cannot be read."""
    try:
        geo = window.get_geometry()
        image = window.get_image(geo.width // 2, geo.height // 2, 1, 1, X.ZPixmap, 0xFFFFFFFF)
    except XError:
        return None
    data = image.data
    if isinstance(data, str):
        data = data.encode("latin-1")
    if len(data) < 3:
        return None
    b, g, r = data[0], data[1], data[2]
    return f"#{r:02x}{g:02x}{b:02x}"


def measure(disp, argv, env):
    """Starts `argv`, returns (mapped s, painted s, first colour)."""
    disp.sync()
    while disp.pending_events():  # events of the previous start
        disp.next_event()
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    mapped_at = painted_at = None
    window = None
    colour = None
    try:
        while time.perf_counter() - start < TIMEOUT and painted_at is None:
            if window is None:
                if not disp.pending_events():
                    select.select([disp.fileno()], [], [], 0.05)
                while disp.pending_events():
                    event = disp.next_event()
                    if event.type != X.MapNotify or window is not None:
                        continue
                    try:
                        geo = event.window.get_geometry()
                    except XError:
                        continue
                    if geo.width >= MIN_W and geo.height >= MIN_H:
                        mapped_at = time.perf_counter() - start
                        window = event.window
            if window is not None:
                colour = centre_colour(disp, window)
                if colour is not None and colour != "#000000":
                    painted_at = time.perf_counter() - start
                else:
                    time.sleep(0.002)
        if painted_at is None:
            raise RuntimeError(f"{argv[0]}: no window painted within {TIMEOUT:.0f} s")
        return mapped_at, painted_at, colour
    finally:
        proc.terminate()
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def write_theme(config_home, theme):
    folder = os.path.join(config_home, "com.kelo.designer")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "config.json"), "w", encoding="utf-8") as f:
        f.write('{"theme": "%s"}' % theme)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    studio = os.path.abspath(os.path.join(build, "kelo-studio"))
    bare = os.path.abspath(os.path.join(build, "bench", "bare_webview"))
    designer = shutil.which("designer")
    with tempfile.TemporaryDirectory() as light, tempfile.TemporaryDirectory() as dark, \
            tempfile.TemporaryDirectory() as other:
        write_theme(light, "light")
        write_theme(dark, "dark")
        cases = [
            ("kelo-studio (light)", [studio], light),
            ("kelo-studio (dark)", [studio], dark),
            ("bare web view", [bare], other),
        ]
        if designer:
            cases.append(("Qt Designer", [designer], other))
        # One connection for the whole run: the server resets when its last client leaves.
        disp = display.Display()
        disp.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        results = {name: [] for name, _, _ in cases}
        colours = {name: set() for name, _, _ in cases}
        for i in range(runs + 1):  # the first round warms the disk cache and is not counted
            for name, argv, home in cases:
                env = dict(os.environ, XDG_CONFIG_HOME=home, HOME=home, QT_QPA_PLATFORM="xcb")
                mapped, painted, colour = measure(disp, argv, env)
                if i > 0:
                    results[name].append((mapped, painted))
                    colours[name].add(colour)
    print(f"window on screen, median of {runs} starts (from the X server's side):")
    print(f"  {'program':22} {'mapped':>9} {'painted':>9}  first colour at the centre")
    for name, values in results.items():
        m = statistics.median(v[0] for v in values) * 1000
        p = statistics.median(v[1] for v in values) * 1000
        print(f"  {name:22} {m:7.0f}ms {p:7.0f}ms  {', '.join(sorted(colours[name]))}")
    if designer:
        k = statistics.median(v[1] for v in results["kelo-studio (light)"])
        q = statistics.median(v[1] for v in results["Qt Designer"])
        print(f"  kelo-studio / Qt Designer (painted): {k / q:.2f}  (goal <= 1)")
    else:
        print("  Qt Designer not installed (apt-get install qttools5-dev-tools): its column is skipped")


if __name__ == "__main__":
    main()
