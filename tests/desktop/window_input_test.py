#!/usr/bin/env python3
"""The window's keyboard and focus as a player meets them, worked through XTest in a real window.

Runs inside an X display (xvfb-run). The game runs at its own wall-clock pace (no --frames) with
--record, and is closed as a window is (SIGTERM, which SDL turns into a quit):

- a level in the touch scheme, the desktop's default: the Up key held walks the burglar (the keys
  steer a finger ahead of it, no joystick); Escape is the back key and pauses the level; the window
  losing the focus while Right is held lets go of that finger before the game hears of the focus
  loss. The headless runner, playing the recording, ends paused with the burglar moved.
- the home menu's feedback box: clicked into, typed into and erase-keyed, then sent; the game
  mails what was typed (here to a port nobody listens on, so it logs the mail as not sent).

usage: window_input_test.py QUOBBLET QUOBBLET_SIM OUT_DIR
"""
import json
import os
import socket
import subprocess
import sys
import time

from screenshot_test import check
from xtest import XTest, isolated_env


def fresh_store(sim, out_dir, name, prefs):
    path = os.path.join(out_dir, name + ".sqlite")
    for suffix in ("", "-wal", "-shm"):
        if os.path.exists(path + suffix):
            os.remove(path + suffix)
    args = [sim, "--prefs", path, "--frames", "1"]
    for p in prefs:
        args += ["--pref", p]
    subprocess.run(args, check=True, capture_output=True, timeout=60)
    return path


def start_game(quobblet, out_dir, name, args):
    game = subprocess.Popen([quobblet, "--time-startup", *args], stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, env=isolated_env(out_dir, name))
    # Once the first frame is drawn (its pictures painted into the fresh cache), the scene runs at
    # the wall clock's pace and input reaches it.
    started = time.monotonic()
    for line in game.stderr:
        if line.startswith("quobblet: first frame after") or time.monotonic() - started > 120:
            break
    time.sleep(0.3)
    return game


def close_game(game):
    game.terminate()
    _, err = game.communicate(timeout=120)
    return game.returncode, err


def steps(script):
    """The script's steps without its comments and waits, in order."""
    lines = [l.split("#")[0].strip() for l in script.splitlines()]
    return [l for l in lines if l and not l.startswith("wait_")]


def key_finger(said):
    """What the keys' finger (9) did: "down", "move", "up" in order ("down X Y 9", "up 9")."""
    return [s.split()[0] for s in said if s.split()[0] in ("down", "move", "up") and s.split()[-1] == "9"]


def frames_of(script):
    total = 0
    for line in script.splitlines():
        words = line.split("#")[0].split()
        if len(words) == 2 and words[0] == "wait_frames":
            total += int(words[1])
    return total


def level_keys(x, quobblet, sim, out_dir, failures):
    rec = os.path.join(out_dir, "level.txt")
    prefs = ["isSelectionPrompt=0"]
    store = fresh_store(sim, out_dir, "level", prefs)
    game = start_game(quobblet, out_dir, "level",
                      ["--prefs", store, "--mode", "1", "--level", "4", "--seed", "1", "--record", rec])
    time.sleep(3.0)  # the intro cover lifts after 2.5 s
    x.key("Up", True)
    time.sleep(1.0)
    x.key("Up", False)
    time.sleep(0.3)
    x.tap_key("Escape")
    time.sleep(0.5)
    x.key("Right", True)
    time.sleep(0.4)
    x.focus(False)  # the window loses the focus with Right still held
    time.sleep(0.4)
    x.key("Right", False)
    x.focus(True)
    time.sleep(0.5)
    code, err = close_game(game)
    if code != 0 or not os.path.exists(rec):
        check(failures, "level: the game closes and keeps its recording", False, f"exit {code}: {err[-500:]}")
        return
    script = open(rec).read()
    said = steps(script)
    print("\n".join(said[:12] + (["..."] if len(said) > 12 else [])))
    check(failures, "level: the held key steers a finger in the touch scheme",
          "down" in key_finger(said) and "move" in key_finger(said))
    check(failures, "level: the keys push no joystick in the touch scheme",
          not any(s.startswith("joystick") for s in said))
    check(failures, "level: Escape is the back key", "back" in said)
    lost = said.index("focus_lost") if "focus_lost" in said else -1
    check(failures, "level: losing the focus lets go of the key's finger first",
          lost > 0 and said[lost - 1] == "up 9", f"step before focus_lost: {said[lost - 1] if lost > 0 else None}")
    check(failures, "level: nothing holds the finger after the focus is back",
          not key_finger(said[lost + 1:]))

    length = str(frames_of(script) + 1)
    reports = {}
    for name, extra in (("played", ["--input", rec]), ("idle", [])):
        run = subprocess.run([sim, "--prefs", fresh_store(sim, out_dir, "level-" + name, prefs), "--mode", "1",
                              "--level", "4", "--seed", "1", "--frames", length, *extra],
                             capture_output=True, text=True, timeout=300)
        if run.returncode != 0:
            check(failures, f"level: the headless {name} run", False, run.stderr[-500:])
            return
        reports[name] = json.loads(run.stdout)
    played, idle = reports["played"], reports["idle"]
    moved = abs(played["player"]["z"] - idle["player"]["z"]) + abs(played["player"]["x"] - idle["player"]["x"])
    check(failures, "level: replayed headless, the burglar walked", moved > 0.5, f"{moved:.2f} from where it idles")
    check(failures, "level: replayed headless, the level ends paused",
          "Panel_pausePrompt" in played["panels"] and played["time_scale"] == 0, str(played["panels"]))


def feedback_typing(x, quobblet, sim, out_dir, failures):
    nobody = socket.socket()
    nobody.bind(("127.0.0.1", 0))
    port = nobody.getsockname()[1]
    nobody.close()  # a port nobody listens on: the mail fails at once
    rec = os.path.join(out_dir, "feedback.txt")
    store = fresh_store(sim, out_dir, "feedback", ["isPrivacyPolicy=0"])
    game = start_game(quobblet, out_dir, "feedback",
                      ["--prefs", store, "--scene", "home", "--record", rec,
                       "--set", "mail.host=127.0.0.1", "--set", f"mail.port={port}"])

    def click(px, py, settle=0.6):
        x.move(px, py)
        x.button(True)
        time.sleep(0.08)
        x.button(False)
        time.sleep(settle)

    # Where the home menu puts them in a 1280 x 720 window (the layout's 800 x 480 scaled by 1.5).
    click(766, 651)  # rate_btn
    click(436, 345)  # the first star
    click(760, 480)  # rate_Yes_btn: one star opens the feedback box
    click(640, 330)  # the text field takes the keyboard
    for key in ("h", "i", "space", "x"):
        x.tap_key(key)
        time.sleep(0.05)
    x.tap_key("BackSpace")
    time.sleep(0.3)
    click(745, 542)  # rate_submit
    time.sleep(0.5)
    code, err = close_game(game)
    check(failures, "feedback: the game closes", code == 0, f"exit {code}")
    sent = [l for l in err.splitlines() if l.startswith("feedback mail")]
    check(failures, "feedback: the typed text is mailed", any(l.startswith("feedback mail not sent") for l in sent),
          "; ".join(sent) or "no mail line: the box had no text")
    said = steps(open(rec).read()) if os.path.exists(rec) else []
    # A recorded blank at an end of the text is written as \s.
    typed = "".join(s[len("type "):] for s in said if s.startswith("type ")).replace("\\s", " ")
    check(failures, "feedback: the keys typed into the field, one erased", typed == "hi x" and "erase" in said,
          f"typed {typed!r}")
    check(failures, "feedback: keys that type do not steer",
          not key_finger(said) and not any(s.startswith("joystick") for s in said))


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    quobblet, sim, out_dir = sys.argv[1:]
    os.makedirs(out_dir, exist_ok=True)
    x = XTest()
    x.move(5, 5)
    failures = []
    level_keys(x, quobblet, sim, out_dir, failures)
    feedback_typing(x, quobblet, sim, out_dir, failures)
    if failures:
        print(f"{len(failures)} failed: " + "; ".join(failures), file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
