#!/usr/bin/env python3
"""The curve rule catches a late level made easy.

Copies the shipped levels and replays, puts the first level of mode 1 (three piles, a key, no
hazards) in the place of a late level of a mode, its piles raised to that level's target and its
replay moved over, and checks that `quobblet-levelcheck --challenge --curve` over that mode (up to
that level) fails and names that level and no other.

usage: curve_test.py LEVELCHECK SOURCE_DIR MODE LEVEL TARGET [OFF_CURVE]
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile


def make_easy(levels, replays, mode, level, target):
    """Mode 1 level 1 as mode `mode` level `level`, holding `target` in money."""
    with open(os.path.join(levels, "Mode1", "mode1_lvl1.tmj"), encoding="utf-8") as f:
        tiled = json.load(f)
    piles = [o for layer in tiled["layers"] for o in layer.get("objects", [])
             if (o.get("type") or o.get("class")) == "money"]
    rest = target
    for pile in piles[1:]:
        rest -= next(p["value"] for p in pile["properties"] if p["name"] == "value")
    next(p for p in piles[0]["properties"] if p["name"] == "value")["value"] = rest
    name = f"mode{mode}_lvl{level}"
    with open(os.path.join(levels, f"Mode{mode}", name + ".tmj"), "w", encoding="utf-8") as f:
        json.dump(tiled, f)
    with open(os.path.join(replays, "Mode1", "mode1_lvl1.txt"), encoding="utf-8") as f:
        script = f.read()
    script = re.sub(r"--mode 1 --level 1\b", f"--mode {mode} --level {level}", script)
    with open(os.path.join(replays, f"Mode{mode}", name + ".txt"), "w", encoding="utf-8") as f:
        f.write(script)


def main():
    if len(sys.argv) not in (6, 7):
        print(__doc__, file=sys.stderr)
        return 2
    levelcheck, source = sys.argv[1], sys.argv[2]
    mode, level, target = (int(a) for a in sys.argv[3:6])
    off_curve = sys.argv[6] if len(sys.argv) == 7 else ""
    if f"mode{mode}_lvl{level}" in off_curve.split(","):
        print(f"mode {mode} level {level} is off the curve: pick a level the rule checks",
              file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory() as tmp:
        levels, replays = os.path.join(tmp, "levels"), os.path.join(tmp, "replays")
        shutil.copytree(os.path.join(source, "assets", "levels"), levels)
        shutil.copytree(os.path.join(source, "assets", "replays"), replays)
        make_easy(levels, replays, mode, level, target)
        # The rule judges a level by the ones before it, so the mode's later levels are left
        # out of the copy: the measure replays each level many times over.
        for later in range(level + 1, 19):
            os.remove(os.path.join(levels, f"Mode{mode}", f"mode{mode}_lvl{later}.tmj"))
        cmd = [levelcheck, "--challenge", "--mode", str(mode), "--curve", "--replays", replays,
               "--set", f"assets.levels={levels}"]
        if off_curve:
            cmd += ["--off-curve", off_curve]
        proc = subprocess.run(cmd, capture_output=True, text=True, timeout=900)
    findings = [l for l in proc.stdout.splitlines() if l.startswith("curve: ")]
    easy = f"mode {mode} level {level}:"
    problems = []
    if proc.returncode != 1:
        problems.append(f"exit code {proc.returncode}, expected 1\n{proc.stderr}")
    if not any(easy in f for f in findings):
        problems.append(f"no finding names {easy}")
    problems += [f"a finding about another level: {f}" for f in findings if easy not in f]
    if problems:
        print("\n".join(problems + ["output:", proc.stdout]), file=sys.stderr)
        return 1
    print("\n".join(findings))
    return 0


if __name__ == "__main__":
    sys.exit(main())
