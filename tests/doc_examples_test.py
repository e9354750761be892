#!/usr/bin/env python3
"""Runs the commands the docs show and checks that they still give the results the docs print.

Each case names the page, the text of the command or script as the page shows it, and the result
the page prints; the case fails when the page no longer holds that text (the doc changed: change the
case with it) or when the program gives something else (the program changed: change the doc).

usage: doc_examples_test.py SOURCE_DIR BUILD_DIR
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

FAULTS = []


def fault(case, message):
    FAULTS.append(f"{case}: {message}")


def page(source, name):
    with open(os.path.join(source, "docs", name), encoding="utf-8") as f:
        return f.read()


def shows(case, text, wanted):
    if wanted not in text:
        fault(case, f"the page no longer shows {wanted!r}")
        return False
    return True


def code_block_after(text, marker):
    """The first fenced block after `marker`, without its fences."""
    at = text.find(marker)
    if at < 0:
        return None
    m = re.search(r"```[^\n]*\n(.*?)```", text[at:], re.S)
    return m.group(1) if m else None


def run(build, args, cwd, script=None):
    if script is not None:
        path = os.path.join(cwd, "script.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(script)
        args = [a if a != "SCRIPT" else path for a in args]
    prog = os.path.join(build, args[0])
    return subprocess.run([prog, *args[1:]], cwd=cwd, capture_output=True, text=True, timeout=120)


def check_walk(source, build, tmp):
    case = "input-scripts.md walk"
    text = page(source, "input-scripts.md")
    command = "quobblet-sim --mode 1 --level 1 --pref isTutorial=0 --seconds 5 --input walk.txt"
    script = code_block_after(text, "Example, a walk in a level")
    if not shows(case, text, command) or script is None:
        return
    shows(case, script, "dumps[0].player: the burglar near x 4.7, z 3.0")
    proc = run(build, command.replace("walk.txt", "SCRIPT").split(), tmp, script)
    player = json.loads(proc.stdout)["dumps"][0]["player"]
    if abs(player["x"] - 4.7) > 0.05 or abs(player["z"] - 3.0) > 0.05:
        fault(case, f"the burglar ends at x {player['x']:.3f}, z {player['z']:.3f}")


def check_tap_report(source, build, tmp):
    case = "input-scripts.md tap report"
    text = page(source, "input-scripts.md")
    script = code_block_after(text, "Example, a tap on a button")
    sample = code_block_after(text, "On success the runner prints exactly one JSON object")
    command = "quobblet-sim --input click.txt --seed 3"
    if not shows(case, text, command) or script is None or sample is None:
        return
    wanted = json.loads(sample)
    got = json.loads(run(build, command.replace("click.txt", "SCRIPT").split(), tmp, script).stdout)
    for key, value in wanted.items():
        if key == "dumps":
            for w, g in zip(value, got.get("dumps", [])):
                for k, v in w.items():
                    if g.get(k) != v:
                        fault(case, f"dumps[0].{k} is {g.get(k)!r}, the page says {v!r}")
        elif got.get(key) != value:
            fault(case, f"{key} is {got.get(key)!r}, the page says {value!r}")


# Scripts for the error lines the page prints: each line number is where the fault sits.
SCRIPT_ERRORS = [
    ("wait_frames 1\nwait_frames 1\ndown 5\n",
     "quobblet-sim: replay.txt:3: 'down' takes X Y [F], got 1 argument"),
    ("wait_frames 1\n" * 5 + "down 1 1\ndown 2 2\n",
     "quobblet-sim: replay.txt:7: finger 0 is already down"),
    ("wait_frames 1\n" * 8 + "wait_seconds 100000\n",
     "quobblet-sim: replay.txt:9: 'wait_seconds' waits at most 86400 seconds (a day)"),
]


def check_script_errors(source, build, tmp):
    case = "input-scripts.md errors"
    text = page(source, "input-scripts.md")
    for script, line in SCRIPT_ERRORS:
        if not shows(case, text, line):
            continue
        path = os.path.join(tmp, "replay.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(script)
        proc = run(build, ["quobblet-sim", "--input", "replay.txt"], tmp)
        if proc.returncode != 2 or proc.stderr.strip() != line:
            fault(case, f"exit {proc.returncode}, stderr {proc.stderr.strip()!r}, the page says {line!r}")
    line = "quobblet-sim: replays/: the input script cannot be read (a folder, not a file)"
    if shows(case, text, line):
        os.makedirs(os.path.join(tmp, "replays"), exist_ok=True)
        proc = run(build, ["quobblet-sim", "--input", "replays/"], tmp)
        if proc.returncode != 2 or proc.stderr.strip() != line:
            fault(case, f"stderr {proc.stderr.strip()!r}, the page says {line!r}")


def check_pref_error(source, build, tmp):
    case = "headless.md --pref error"
    text = page(source, "headless.md")
    line = "quobblet-sim: --pref Total_cash takes a whole number, got '5.5'"
    if shows(case, text, line):
        proc = run(build, ["quobblet-sim", "--mode", "1", "--level", "4", "--pref", "Total_cash=5.5"], tmp)
        # The usage follows the line.
        if proc.returncode != 2 or proc.stderr.splitlines()[:1] != [line]:
            fault(case, f"exit {proc.returncode}, stderr {proc.stderr.strip()!r}")


def check_level_run(source, build, tmp):
    case = "headless.md level 1"
    text = page(source, "headless.md")
    command = "build/quobblet-sim --mode 1 --level 1 --pref isTutorial=0 --input assets/replays/Mode1/mode1_lvl1.txt"
    if shows(case, text, command):
        args = command.split()
        args[0] = "quobblet-sim"
        args[-1] = os.path.join(source, args[-1])
        report = json.loads(run(build, args, tmp).stdout)
        if (report["outcome"], report["stars"]) != ("completed", 3):
            fault(case, f"outcome {report['outcome']}, {report['stars']} stars")


def check_levelcheck(source, build, tmp):
    case = "levels.md shipped level 4"
    text = page(source, "levels.md")
    m = re.search(r"^assets/levels/Mode1/mode1_lvl4\.tmj: passes: .*$", text, re.M)
    if not m:
        fault(case, "the page no longer shows the shipped level 4's summary")
        return
    proc = run(build, ["quobblet-levelcheck", "--mode", "1", "--level", "4"], tmp)
    # The checks name a map by its full path; the page shortens it to the source tree's.
    out = proc.stdout.replace(os.path.join(source, ""), "")
    if proc.returncode != 0 or m.group(0) not in out.splitlines():
        fault(case, f"exit {proc.returncode}, printed {out.strip()!r}, the page says {m.group(0)!r}")


def check_tools_help(source, build, tmp):
    """Every tool answers --help with its usage and does nothing else: no file or folder appears
    where it runs, and the installer installs nothing."""
    case = "tools --help"
    tools = os.path.join(source, "tools")
    for name in sorted(os.listdir(tools)):
        path = os.path.join(tools, name)
        if not (os.path.isfile(path) and name.endswith((".py", ".sh"))):
            continue
        cmd = [sys.executable, path, "--help"] if name.endswith(".py") else [path, "--help"]
        proc = subprocess.run(cmd, cwd=tmp, capture_output=True, text=True, timeout=60)
        if proc.returncode != 0 or "usage" not in proc.stdout.lower():
            fault(case, f"{name} --help: exit {proc.returncode}, no usage in {proc.stdout[:80]!r}")
        if os.listdir(tmp):
            fault(case, f"{name} --help left {os.listdir(tmp)} in its working folder")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source", metavar="SOURCE_DIR")
    parser.add_argument("build", metavar="BUILD_DIR")
    args = parser.parse_args()
    source, build = os.path.abspath(args.source), os.path.abspath(args.build)
    checks = [check_walk, check_tap_report, check_script_errors, check_pref_error, check_level_run,
              check_levelcheck, check_tools_help]
    for check in checks:
        with tempfile.TemporaryDirectory() as tmp:
            check(source, build, tmp)
    for f in FAULTS:
        print(f)
    print(f"{len(checks)} groups of examples run, {len(FAULTS)} faults")
    return 1 if FAULTS else 0


if __name__ == "__main__":
    sys.exit(main())
