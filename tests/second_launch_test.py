#!/usr/bin/env python3
"""Two launches on one store: the first accepts the privacy notice, the second reaches the home menu
at once without it."""
import json
import os
import subprocess
import sys
import tempfile


def run(sim, store, script_text, tmp, name):
    script = os.path.join(tmp, name)
    with open(script, "w", encoding="utf-8") as f:
        f.write(script_text)
    proc = subprocess.run([sim, "--scene", "engine", "--prefs", store, "--input", script],
                          capture_output=True, text=True, timeout=120)
    if proc.returncode != 0:
        sys.exit(f"{name}: exit {proc.returncode}\n{proc.stderr}")
    return json.loads(proc.stdout)


def main():
    sim = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        store = os.path.join(tmp, "prefs.sqlite")
        first = run(sim, store, "screen 800 480\nwait_frames 2\ndump\ntap accept_privacy\n"
                    "wait_frames 3\ndump\n", tmp, "first.txt")
        second = run(sim, store, "screen 800 480\nwait_frames 2\ndump\n", tmp, "second.txt")
    problems = []
    if first["dumps"][0]["scene"] != "engine":
        problems.append("the first launch did not wait on the privacy prompt")
    if first["dumps"][1]["scene"] != "home":
        problems.append("accepting did not lead home")
    if second["dumps"][0]["scene"] != "home":
        problems.append(f"the second launch is in {second['dumps'][0]['scene']}, not home")
    if second["prefs"].get("isPrivacyPolicy") is not False:
        problems.append("the consent was not kept")
    if problems:
        sys.exit("\n".join(problems))
    print("ok")


if __name__ == "__main__":
    main()
