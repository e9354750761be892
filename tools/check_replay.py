#!/usr/bin/env python3
"""Plays a level replay in the headless runner and checks the outcome it claims.

A replay is an input script whose header comments say how to run it and what must come out:

    # run: --mode 1 --level 4
    # expect: outcome=completed stars=3

Without a `run:` line the mode and level come from a file name like mode1_lvl4.txt. Every `expect:` item
is compared with the runner's JSON report (top-level keys; `prefs.KEY` reads a saved key,
`levels.0.stars` an item of a list). The `run:` line is split as a shell would, so a `--pref` value may
be quoted. Each replay runs on a fresh store of its own.
"""
import argparse
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile


def read_header(replay, lines):
    """The runner arguments and the expected report items of a replay; None for the arguments when
    neither a `run:` line nor the file name says which level it plays."""
    run_args, expect = [], {}
    for line in lines:
        m = re.match(r"\s*#\s*(run|expect):\s*(.*)", line)
        if not m:
            continue
        if m.group(1) == "run":
            run_args += shlex.split(m.group(2))
        else:
            for item in m.group(2).split():
                key, _, value = item.partition("=")
                expect[key] = value
    if not run_args:
        m = re.search(r"mode(\d+)_lvl(\d+)", os.path.basename(replay))
        if not m:
            return None, expect
        run_args = ["--mode", m.group(1), "--level", m.group(2)]
    return run_args, expect


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("sim", metavar="SIM_PROGRAM", help="the headless runner, build/quobblet-sim")
    parser.add_argument("replay", metavar="REPLAY", help="a replay file, or a folder of them")
    args = parser.parse_args()
    sim, replay = args.sim, args.replay
    if os.path.isdir(replay):
        print(f"{replay}: is a folder, not a replay", file=sys.stderr)
        return 2
    try:
        with open(replay, encoding="utf-8-sig") as f:
            lines = f.readlines()
    except (OSError, UnicodeDecodeError) as e:
        print(f"{replay}: cannot be read: {e}", file=sys.stderr)
        return 2
    run_args, expect = read_header(replay, lines)
    if run_args is None:
        print(f"{replay}: no '# run:' line and no mode/level in the file name", file=sys.stderr)
        return 2
    if not expect:
        print(f"{replay}: no '# expect:' line", file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory() as tmp:
        cmd = [sim, *run_args, "--input", replay, "--prefs", os.path.join(tmp, "prefs.sqlite")]
        proc = subprocess.run(cmd, capture_output=True, text=True, timeout=600)
    if proc.returncode != 0:
        print(f"{' '.join(cmd)} exited with {proc.returncode}\n{proc.stderr}", file=sys.stderr)
        return 1
    report = json.loads(proc.stdout)
    failures = []
    for key, want in expect.items():
        got = report
        for part in key.split("."):
            if isinstance(got, dict):
                got = got.get(part)
            elif isinstance(got, list) and part.isdigit() and int(part) < len(got):
                got = got[int(part)]
            else:
                got = None
        if str(got).lower() != want.lower():
            failures.append(f"{key}: expected {want}, got {got}")
    if failures:
        print(f"{replay}:\n  " + "\n  ".join(failures), file=sys.stderr)
        print(json.dumps({k: report.get(k) for k in ("outcome", "stars", "money", "timer_label")}),
              file=sys.stderr)
        return 1
    print(f"{replay}: ok ({', '.join(f'{k}={v}' for k, v in expect.items())})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
