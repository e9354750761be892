#!/usr/bin/env python3
"""The power cards of the second and third tutorials stand next to what each power beats: every dump
of the tutorial replays taken while a power card shows lists, within reach of the burglar, a hazard
of a kind that power beats. Every power card must be seen in some dump."""
import json
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tools"))
from check_replay import read_header  # noqa: E402

# A power card, and the hazards its power beats (the dump's hazard types).
CARDS = {
    "tut_level2_vision": {"cctv", "flashlight"},
    "tut_level2_laser": {"static_laser", "moving_laser", "rotary_laser", "rotary_laser_corner"},
    "tut_level3_noiseDect": {"noise_ring"},
    "tut_level3_both": {"officer", "cctv"},
    "tut_level3_freeze": {"officer", "cctv", "moving_laser", "rotary_laser", "rotary_laser_corner",
                          "press_machine", "turret"},
}
# Units from the burglar: a few seconds' walk, well inside the screen the card shows on.
REACH = 6.0
REPLAYS = ["tutorial_lvl2.txt", "tutorial_lvl3.txt"]


def play(sim, replay, tmp):
    with open(replay, encoding="utf-8") as f:
        run_args, _ = read_header(replay, f.readlines())
    store = os.path.join(tmp, os.path.basename(replay) + ".sqlite")
    proc = subprocess.run([sim, *run_args, "--input", replay, "--prefs", store],
                          capture_output=True, text=True, timeout=300)
    if proc.returncode != 0:
        sys.exit(f"{replay}: exit {proc.returncode}\n{proc.stderr}")
    return json.loads(proc.stdout)


def main():
    sim, replays_dir = sys.argv[1], sys.argv[2]
    seen, problems = set(), []
    with tempfile.TemporaryDirectory() as tmp:
        for name in REPLAYS:
            report = play(sim, os.path.join(replays_dir, name), tmp)
            for i, dump in enumerate(report["dumps"]):
                player = dump["player"]
                for card in set(dump["panels"]) & CARDS.keys():
                    seen.add(card)
                    near = [h for h in dump["hazards"] if h["type"] in CARDS[card] and
                            math.hypot(h["x"] - player["x"], h["z"] - player["z"]) <= REACH]
                    if not near:
                        kinds = ", ".join(sorted(CARDS[card]))
                        problems.append(f"{name} dump {i}: '{card}' shows with no {kinds} within "
                                        f"{REACH} units of the burglar at ({player['x']:.1f}, "
                                        f"{player['z']:.1f})")
    for card in sorted(CARDS.keys() - seen):
        problems.append(f"no dump of {', '.join(REPLAYS)} shows '{card}'")
    if problems:
        sys.exit("\n".join(problems))
    print("ok")


if __name__ == "__main__":
    main()
