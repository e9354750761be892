#!/usr/bin/env python3
"""Plays every replay under a folder in the headless runner and writes each JSON report to
OUT/<replay path with / as _>.json, followed by the runner's exit code. Run it with the runner built
before and after a change and `diff -r` the two folders: a change that must not alter play leaves
them identical.

    tools/replay_reports.py build/quobblet-sim assets/replays /tmp/before
"""
import argparse
import concurrent.futures
import os
import subprocess
import sys
import tempfile

from check_replay import read_header


def report(sim, root, out, replay):
    with open(replay, encoding="utf-8-sig") as f:
        run_args, _ = read_header(replay, f.readlines())
    name = os.path.relpath(replay, root).replace(os.sep, "_") + ".json"
    if run_args is None:
        text = "no '# run:' line and no mode/level in the file name\n"
    else:
        with tempfile.TemporaryDirectory() as tmp:
            proc = subprocess.run(
                [sim, *run_args, "--input", replay, "--prefs", os.path.join(tmp, "prefs.sqlite")],
                capture_output=True, text=True, timeout=600)
        text = f"{proc.stdout}\nexit {proc.returncode}\n"
    with open(os.path.join(out, name), "w", encoding="utf-8") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0] + " ...")
    parser.add_argument("sim", metavar="SIM_PROGRAM", help="the headless runner, build/quobblet-sim")
    parser.add_argument("root", metavar="REPLAY_FOLDER", help="every .txt under it is played")
    parser.add_argument("out", metavar="OUT_FOLDER", help="made if missing; one report per replay")
    args = parser.parse_args()
    sim, root, out = args.sim, args.root, args.out
    os.makedirs(out, exist_ok=True)
    replays = sorted(os.path.join(d, f) for d, _, files in os.walk(root)
                     for f in files if f.endswith(".txt"))
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
        list(pool.map(lambda r: report(sim, root, out, r), replays))
    print(f"{len(replays)} reports in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
