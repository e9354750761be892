#!/usr/bin/env python3
"""Runs the desktop game in a real window under Xvfb (Mesa's software OpenGL), takes screenshots
and checks that they show what they must: the demo scene's world and UI, the level the game opens
on, with its HUD (stopwatch and timer, coin, pause button) over the floor and walls, a shot taken
on the way by --shot-at, and the error panel for a level file that cannot be read. Standard library only: the PNGs are decoded here with zlib.

usage: screenshot_test.py QUOBBLET OUT_DIR
"""
import os
import shutil
import subprocess
import sys
import zlib

from xtest import isolated_env


def decode_png(path):
    """Returns (width, height, rows of (r, g, b) tuples) for 8-bit RGB or RGBA PNGs."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    at, idat, width, height, channels = 8, b"", 0, 0, 0
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        if zlib.crc32(data[at + 4:at + 8 + length]) != int.from_bytes(data[at + 8 + length:at + 12 + length], "big"):
            raise ValueError(f"{path}: bad CRC in {kind}")
        if kind == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            depth, colour = body[8], body[9]
            if depth != 8 or colour not in (2, 6):
                raise ValueError(f"{path}: only 8-bit RGB/RGBA is read here")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        prev = line
    return width, height, rows


def region(rows, x0, y0, x1, y1):
    """Pixels of a box given in fractions of the picture (y from the top)."""
    h, w = len(rows), len(rows[0])
    return [rows[y][x] for y in range(int(y0 * h), int(y1 * h)) for x in range(int(x0 * w), int(x1 * w))]


def count(pixels, test):
    return sum(1 for p in pixels if test(p))


def red(p):
    return p[0] > 170 and p[1] < 120 and p[2] < 120


def white(p):
    return min(p) > 225


def gold(p):
    return p[0] > 200 and 140 < p[1] < 225 and p[2] < 120


def take_screenshot(game, out_dir, name, args):
    """Runs the game on a fresh store of its own under Xvfb; returns the screenshot's path and
    what the game wrote on stderr."""
    shot = os.path.join(out_dir, name + ".png")
    prefs = os.path.join(out_dir, name + ".sqlite")
    for f in (shot, prefs, prefs + "-wal", prefs + "-shm"):
        if os.path.exists(f):
            os.remove(f)
    # Two xvfb-run -a started at once can take the same display, so each test that runs this looks
    # for a free one from a number of its own (QB_XVFB_FIRST, set by CTest).
    first = os.environ.get("QB_XVFB_FIRST", "140")
    cmd = ["xvfb-run", "-a", "-n", first, "-s", "-screen 0 1280x720x24", game, "--screenshot", shot,
           "--prefs", prefs, *args]
    proc = subprocess.run(cmd, capture_output=True, text=True, timeout=300, env=isolated_env(out_dir, name))
    if proc.returncode != 0:
        raise AssertionError(f"{' '.join(cmd)} exited with {proc.returncode}:\n{proc.stderr}")
    return shot, proc.stderr


def run_game(game, out_dir, name, args):
    return decode_png(take_screenshot(game, out_dir, name, args)[0])


def check(failures, what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + (f" ({detail})" if detail else ""))
    if not ok:
        failures.append(what)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    game, out_dir = sys.argv[1], sys.argv[2]
    if not shutil.which("xvfb-run"):
        print("xvfb-run is not installed (package xvfb)", file=sys.stderr)
        return 1
    os.makedirs(out_dir, exist_ok=True)
    failures = []

    w, h, rows = run_game(game, out_dir, "demo", ["--scene", "demo", "--frames", "30"])
    check(failures, "demo: the window's size", (w, h) == (1280, 720), f"{w}x{h}")
    colours = {p for row in rows for p in row}
    check(failures, "demo: a drawn picture, not a blank one", len(colours) > 200, f"{len(colours)} colours")
    title = region(rows, 0.3, 0.0, 0.7, 0.12)
    check(failures, "demo: the title text at the top", count(title, white) > 300, f"{count(title, white)} white pixels")
    pad = region(rows, 0.08, 0.6, 0.28, 0.92)
    check(failures, "demo: the joystick at the bottom left", count(pad, lambda p: min(p) > 170) > 500)

    # The game as it starts on a fresh store: the privacy notice with its green accept button.
    w, h, rows = run_game(game, out_dir, "boot", ["--frames", "60"])
    notice = region(rows, 0.3, 0.3, 0.7, 0.75)
    check(failures, "boot: the privacy notice's text", count(notice, white) > 300, f"{count(notice, white)} white pixels")
    accept = region(rows, 0.4, 0.7, 0.6, 0.85)
    check(failures, "boot: the accept button", count(accept, lambda p: p[1] > 150 and p[0] < 120 and p[2] < 140) > 300)

    # Mode 1 level 4 entered directly (no tutorial cards there), run past the intro.
    w, h, rows = run_game(game, out_dir, "level", ["--mode", "1", "--level", "4", "--frames", "200"])
    colours = {p for row in rows for p in row}
    check(failures, "level: a drawn world", len(colours) > 500, f"{len(colours)} colours")
    timer = region(rows, 0.38, 0.0, 0.62, 0.12)
    check(failures, "level: the stopwatch in the timer area", count(timer, red) > 150, f"{count(timer, red)} red pixels")
    check(failures, "level: the seconds beside it", count(timer, white) > 150, f"{count(timer, white)} white pixels")
    corner = region(rows, 0.0, 0.0, 0.1, 0.12)
    check(failures, "level: the coin at the top left", count(corner, gold) > 200, f"{count(corner, gold)} gold pixels")
    pause = region(rows, 0.9, 0.0, 1.0, 0.14)
    check(failures, "level: the pause button at the top right",
          count(pause, lambda p: p[2] > 170 and p[0] < 120) > 300)
    middle = region(rows, 0.2, 0.3, 0.8, 0.8)
    check(failures, "level: no panel over the play field",
          count(middle, lambda p: max(p) < 60) < len(middle) * 0.5)

    # A series of shots in one run (--shot-at): the frames between them are stepped but not drawn,
    # and each shot is the frame that a run ending there shows.
    on_the_way = os.path.join(out_dir, "level_series-100.png")
    take_screenshot(game, out_dir, "level_series",
                    ["--mode", "1", "--level", "4", "--frames", "200", "--shot-at", "100", on_the_way])
    ending, _ = take_screenshot(game, out_dir, "level_100", ["--mode", "1", "--level", "4", "--frames", "100"])
    with open(on_the_way, "rb") as a, open(ending, "rb") as b:
        check(failures, "level: a shot on the way is the frame of a run that ends there", a.read() == b.read())

    # A level file that is a folder: the game stays up and shows its error panel.
    levels = os.path.join(out_dir, "levels")
    os.makedirs(os.path.join(levels, "Mode1", "mode1_lvl1.tmj"), exist_ok=True)
    w, h, rows = run_game(game, out_dir, "level_error",
                          ["--mode", "1", "--level", "1", "--frames", "60", "--set",
                           "assets.levels=" + levels])
    heading = region(rows, 0.2, 0.25, 0.8, 0.34)
    check(failures, "level error: the panel's red heading", count(heading, red) > 1000,
          f"{count(heading, red)} red pixels")
    message = region(rows, 0.2, 0.44, 0.8, 0.52)
    check(failures, "level error: the message under it", count(message, lambda p: min(p) > 150) > 300)

    if failures:
        print(f"{len(failures)} check(s) failed; the screenshots are in {out_dir}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
