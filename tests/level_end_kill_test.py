#!/usr/bin/env python3
"""Kills the headless runner at random moments around a level's end and checks the store each time.

The runner plays a replay that completes its level; each round SIGKILLs it somewhere between a
little before the completion and a little after the end panel has finished (the moments come from
a calibration run), then reads the store back. The store must always open and pass SQLite's
integrity check, and the level's result must be all there or not there at all: the stars, the
unlock, the best score and the cash award together, never stars without the award.
"""
import argparse
import json
import os
import random
import shlex
import signal
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

FRESH_CASH = 1000  # the cash of a new player


def replay_args(replay):
    for line in open(replay, encoding="utf-8"):
        if line.lstrip().startswith("# run:"):
            return shlex.split(line.split(":", 1)[1])
    raise SystemExit(f"{replay} has no run line")


def run(sim, args, store, frames=None):
    """Plays to the end (or `frames` frames); the time is counted as a round counts it, from the
    moment the process is started."""
    cmd = [sim, *args, "--prefs", store] + (["--frames", str(frames)] if frames else [])
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    start = time.monotonic()
    out, err = proc.communicate(timeout=120)
    took = time.monotonic() - start
    if proc.returncode != 0:
        raise SystemExit(f"{' '.join(cmd)}: exit {proc.returncode}\n{err}")
    return took, json.loads(out)


def stored(sim, store):
    """The saved values as the game reads them, or the reason the store is not intact."""
    if os.path.exists(store) and os.path.getsize(store) > 0:
        # A read-write open, as the game's: it recovers the journal a kill left behind.
        db = sqlite3.connect(store)
        check = db.execute("PRAGMA integrity_check").fetchone()[0]
        db.close()
        if check != "ok":
            return None, f"integrity check: {check}"
    proc = subprocess.run([sim, "--scene", "demo", "--frames", "1", "--prefs", store],
                          capture_output=True, text=True, timeout=60)
    if proc.returncode != 0:
        return None, f"the store does not open (exit {proc.returncode}): {proc.stderr.strip()}"
    return json.loads(proc.stdout)["prefs"], None


def result_of(prefs, mode, level):
    """What of the level's result the store holds, as a tuple of four truths."""
    stars = prefs.get(f"NoOfStars_{mode}") or [0] * 18
    unlock = prefs.get(f"isLevelUnock{mode}") or [False] * 18
    return (stars[level - 1] > 0, bool(unlock[level]) if level < 18 else None,
            prefs.get("ShowHighestScore", 0) > 0, prefs.get("Total_cash", FRESH_CASH) != FRESH_CASH)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("sim")
    ap.add_argument("replay")
    ap.add_argument("--rounds", type=int, default=300)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    play = replay_args(args.replay) + ["--input", args.replay]
    mode, level = int(play[play.index("--mode") + 1]), int(play[play.index("--level") + 1])
    started = time.monotonic()

    with tempfile.TemporaryDirectory() as tmp:
        # Calibration: the first frame whose store holds the result, then the time to it and to
        # the end of the whole run, measured in turns after a warm-up.
        _, report = run(args.sim, play, os.path.join(tmp, "full.sqlite"))
        if report["outcome"] != "completed":
            raise SystemExit(f"{args.replay} does not complete its level")
        award = report["level_score"]
        lo, hi = 1, report["frames"]
        while lo < hi:
            mid = (lo + hi) // 2
            store = os.path.join(tmp, f"frames{mid}.sqlite")
            run(args.sim, play, store, frames=mid)
            prefs, _ = stored(args.sim, store)
            lo, hi = (lo, mid) if result_of(prefs, mode, level)[0] else (mid + 1, hi)
        fulls, completions = [], []
        for i in range(12):
            fulls.append(run(args.sim, play, os.path.join(tmp, f"f{i}.sqlite"))[0])
            completions.append(run(args.sim, play, os.path.join(tmp, f"c{i}.sqlite"),
                                   frames=lo)[0])
        full = statistics.median(fulls[3:])
        completion = statistics.median(completions[3:])
        # Most of a run is the start-up; the level's end is its last milliseconds. The kills
        # fall around the completion, as far before it as the end panel lasts after it.
        # Run times vary by a few milliseconds from run to run, more than the end lasts, so
        # the window reaches that far on both sides.
        tail = max(full - completion, 0.004)
        window = (max(min(completion, full) - 2 * tail, 0.0), max(completion, full) + tail)
        print(f"calibration: run {full * 1000:.1f} ms, level completes in frame {lo} of "
              f"{report['frames']} at {completion * 1000:.1f} ms, award {award}; kills at "
              f"{window[0] * 1000:.1f}..{window[1] * 1000:.1f} ms")

        delays = [rng.uniform(*window) for _ in range(args.rounds)]

        def round_(i):
            store = os.path.join(tmp, f"kill{i}.sqlite")
            proc = subprocess.Popen([args.sim, *play, "--prefs", store],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(delays[i])
            proc.send_signal(signal.SIGKILL)
            killed = proc.wait() == -signal.SIGKILL
            prefs, problem = stored(args.sim, store)
            if problem:
                return killed, None, problem
            got = result_of(prefs, mode, level)
            whole = got[0] and got[1] in (True, None) and got[2] and \
                prefs.get("Total_cash") == FRESH_CASH + award
            none = not got[0] and not got[1] and not got[2] and not got[3]
            if not whole and not none:
                return killed, None, f"part of the result: stars, unlock, best, cash = {got}, " \
                                     f"cash {prefs.get('Total_cash')}"
            return killed, whole, None

        with ThreadPoolExecutor(args.jobs) as pool:
            outcomes = list(pool.map(round_, range(args.rounds)))

    faults = [p for _, _, p in outcomes if p]
    killed = [o for o in outcomes if o[0]]
    saved = sum(1 for k, w, p in killed if w)
    unsaved = sum(1 for k, w, p in killed if w is False)
    print(f"{args.rounds} rounds in {time.monotonic() - started:.1f} s: {len(killed)} killed "
          f"({unsaved} before the result was saved, {saved} after), "
          f"{args.rounds - len(killed)} ran out before the kill, {len(faults)} faults")
    for f in faults[:10]:
        print("FAULT:", f)
    if not faults and (saved == 0 or unsaved == 0):
        faults.append("no kill landed on both sides of the completion: the rounds prove nothing")
        print("FAULT:", faults[-1])
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
