#!/usr/bin/env python3
"""The game draws the same frames in an OpenGL ES 3.0 context as in a 3.3 core one.

Under Xvfb (Mesa's llvmpipe for both), each scene below is taken three ways: by QUOBBLET in its 3.3
core context, by QUOBBLET with --gles, and by QUOBBLET_ES, the front end built for ES alone (the
phone's). The ES frames must match the 3.3 one to within MAX_DIFF (of 255) in every channel of
every pixel, and to MIN_PSNR over the frame. The same rasteriser draws all of them, so a value may
differ only by the rounding of each blended layer (seen: 1, and 2 where the pause panel lies over
the dimmed level). The largest difference is the limit that counts: unlike an average such as the
PSNR it fails a frame where one small thing is missing or misplaced; the PSNR bounds how many
pixels may carry such rounding.

usage: es_frames_test.py QUOBBLET QUOBBLET_ES OUT_DIR
"""
import math
import os
import sys

from screenshot_test import check, run_game

MAX_DIFF = 4
MIN_PSNR = 60.0
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SCENES = {
    "demo": ["--scene", "demo", "--frames", "30"],
    "boot": ["--frames", "60"],
    "level9": ["--mode", "1", "--level", "9", "--frames", "600",
               "--replay", os.path.join(ROOT, "assets", "replays", "Mode1", "mode1_lvl9.txt")],
    "pause": ["--mode", "1", "--level", "4", "--frames", "320",
              "--replay", os.path.join(ROOT, "tools", "screenshots", "pause.txt")],
}


def compare(a, b):
    """(largest channel difference, PSNR in dB) of two decoded pictures of one size."""
    worst, squares, n = 0, 0, 0
    for row_a, row_b in zip(a[2], b[2]):
        for pa, pb in zip(row_a, row_b):
            for x, y in zip(pa, pb):
                d = abs(x - y)
                worst = max(worst, d)
                squares += d * d
                n += 1
    mse = squares / n
    return worst, (10 * math.log10(255 * 255 / mse) if mse else math.inf)


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    game, game_es, out = sys.argv[1:]
    os.makedirs(out, exist_ok=True)
    failures = []
    for name, args in SCENES.items():
        gl = run_game(game, out, name + "-gl", args)
        for kind, prog, extra in (("--gles", game, ["--gles"]), ("ES build", game_es, [])):
            es = run_game(prog, out, name + "-" + kind.strip("-").replace(" ", "_"), args + extra)
            what = f"{name} ({kind})"
            if es[:2] != gl[:2]:
                check(failures, what + ": the size", False, f"{es[:2]} against {gl[:2]}")
                continue
            worst, psnr = compare(gl, es)
            check(failures, what, worst <= MAX_DIFF and psnr >= MIN_PSNR,
                  f"largest difference {worst}, PSNR {psnr:.1f} dB")
    if failures:
        print(f"{len(failures)} frame(s) differ; the screenshots are in {out}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
