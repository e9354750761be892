#!/usr/bin/env python3
"""The game in a real window (Xvfb) survives what a phone does to an app.

- A lost GL context: with --lose-context-at the context is destroyed after a frame and a new one
  made, as SDL does when a phone's surface comes back without it; the game makes every GL object
  again, and the last frame is pixel for pixel the frame of a run that kept its context. Both in a
  3.3 core context and in the ES-only build.
- A trip to the background: with --background-at the game gets the events of going to the
  background and, half a second later, of coming back. The level pauses and stays paused: the
  frame after it is the frame of a run whose script loses the focus at the same moment, with the
  pause panel, and not the frame of a run left alone.

usage: lifecycle_test.py QUOBBLET QUOBBLET_ES OUT_DIR
"""
import os
import sys

from screenshot_test import check, take_screenshot


def run(game, out, name, args):
    """The screenshot's bytes (the PNG writer is deterministic) and the game's stderr."""
    shot, log = take_screenshot(game, out, name, args)
    with open(shot, "rb") as f:
        return f.read(), log


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    game, game_es, out = sys.argv[1:]
    os.makedirs(out, exist_ok=True)
    failures = []

    level = ["--mode", "1", "--level", "9", "--frames", "240"]
    for kind, prog in (("GL 3.3", game), ("ES build", game_es)):
        tag = kind.replace(" ", "_")
        kept, _ = run(prog, out, "kept-" + tag, level)
        lost, log = run(prog, out, "lost-" + tag, level + ["--lose-context-at", "120"])
        check(failures, f"{kind}: the context was replaced", "GL context was replaced" in log)
        check(failures, f"{kind}: the frame after the loss equals the frame without it", lost == kept)

    level = ["--mode", "1", "--level", "4", "--frames", "300"]
    away, log = run(game, out, "background", level + ["--background-at", "200"])
    check(failures, "background: the game said it paused and saved",
          "In the background: the level is paused and the store written" in log)
    script = os.path.join(out, "focus_lost.txt")
    with open(script, "w") as f:
        f.write("screen 1280 720\nwait_frames 200\nfocus_lost\n")
    focus, _ = run(game, out, "focus_lost", level + ["--replay", script])
    alone, _ = run(game, out, "alone", level)
    check(failures, "background: back in the level paused as after a focus loss", away == focus)
    check(failures, "background: not the frame of the level left playing", away != alone)

    if failures:
        print(f"{len(failures)} check(s) failed; the screenshots are in {out}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
