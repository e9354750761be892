#!/usr/bin/env python3
"""A recording made in the window plays back the same run, in the window and headless.

Runs inside an X display (xvfb-run). The game runs the demo scene for a fixed number of frames with
--record while this script works the real mouse and keyboard through the XTest extension: a drag on the
floor, a click on the demo button, the D key held for a moment. Then:

- the recording, replayed in the window for the same frames, ends on exactly the same picture (and a
  run without the input does not);
- the headless runner, playing the recording, runs the same number of frames and sees the click.

usage: record_replay_test.py QUOBBLET QUOBBLET_SIM OUT_DIR
"""
import json
import os
import subprocess
import sys
import time

from xtest import XTest, isolated_env

FRAMES = 900


def game(quobblet, out_dir, name, extra):
    prefs = os.path.join(out_dir, name + ".sqlite")
    for suffix in ("", "-wal", "-shm"):
        if os.path.exists(prefs + suffix):
            os.remove(prefs + suffix)
    return [quobblet, "--scene", "demo", "--seed", "5", "--frames", str(FRAMES), "--prefs", prefs,
            "--screenshot", os.path.join(out_dir, name + ".png"), *extra]


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    quobblet, sim, out_dir = sys.argv[1:]
    os.makedirs(out_dir, exist_ok=True)
    rec = os.path.join(out_dir, "recorded.txt")
    x = XTest()
    x.move(5, 5)

    live = subprocess.Popen(game(quobblet, out_dir, "live", ["--record", rec]),
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                            env=isolated_env(out_dir, "live"))
    # The game logs its OpenGL line once its window is up; input sent from then on reaches it.
    started = time.monotonic()
    for line in live.stderr:
        if line.startswith("OpenGL ") or time.monotonic() - started > 120:
            break
    time.sleep(0.3)
    # The window fills the 1280 x 720 screen: the walker starts left of the middle; the demo
    # button sits at the bottom right.
    x.move(820, 300)
    x.button(True)
    for i in range(10):
        time.sleep(0.03)
        x.move(820 + 8 * i, 300 + 5 * i)
    x.button(False)
    time.sleep(0.2)
    x.move(1115, 645)
    x.button(True)
    time.sleep(0.1)
    x.button(False)
    time.sleep(0.1)
    x.key("d", True)
    time.sleep(0.3)
    x.key("d", False)
    _, err = live.communicate(timeout=300)
    if live.returncode != 0:
        print(f"the live run exited with {live.returncode}:\n{err}", file=sys.stderr)
        return 1
    script = open(rec).read()
    print(script if len(script) < 3000 else script[:3000] + "...")
    for step in ("down ", "move ", "up", "joystick 1 0", "joystick 0 0"):
        if step not in script:
            print(f"FAIL the recording lacks '{step}': the run ended before the input came", file=sys.stderr)
            return 1

    replay = subprocess.run(game(quobblet, out_dir, "replayed", ["--replay", rec]),
                            capture_output=True, text=True, timeout=300,
                            env=isolated_env(out_dir, "replayed"))
    if replay.returncode != 0:
        print(f"the replay exited with {replay.returncode}:\n{replay.stderr}", file=sys.stderr)
        return 1
    # Without the input the run ends elsewhere (the walker stays, no click is counted).
    idle = subprocess.run(game(quobblet, out_dir, "idle", []), capture_output=True, text=True, timeout=300,
                          env=isolated_env(out_dir, "idle"))
    if idle.returncode != 0:
        print(f"the idle run exited with {idle.returncode}:\n{idle.stderr}", file=sys.stderr)
        return 1
    picture = {n: open(os.path.join(out_dir, n + ".png"), "rb").read() for n in ("live", "replayed", "idle")}
    same = picture["live"] == picture["replayed"] and picture["live"] != picture["idle"]
    print(("ok   " if same else "FAIL ") + "the replay in the window ends on the live run's picture, "
          "which the run without input does not")

    headless = subprocess.run([sim, "--scene", "demo", "--seed", "5", "--input", rec,
                               "--prefs", os.path.join(out_dir, "sim.sqlite")],
                              capture_output=True, text=True, timeout=300)
    if headless.returncode != 0:
        print(f"the headless runner exited with {headless.returncode}:\n{headless.stderr}", file=sys.stderr)
        return 1
    report = json.loads(headless.stdout)
    frames_ok = report["frames"] == FRAMES and report["dumps"] and report["dumps"][-1]["frame"] == FRAMES
    print(("ok   " if frames_ok else "FAIL ") + f"the headless run lasts the recorded {FRAMES} frames "
          f"(ran {report['frames']})")
    clicked = "demo_btn clicked" in report["log"]
    print(("ok   " if clicked else "FAIL ") + "the headless run sees the click on the demo button")
    return 0 if same and frames_ok and clicked else 1


if __name__ == "__main__":
    sys.exit(main())
