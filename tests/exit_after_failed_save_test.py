#!/usr/bin/env python3
"""A run whose saves failed ends cleanly with exit 3: the runner plays level 1 on a store the running
user cannot write, and the store, closing at exit with values it could not save, still finds the
log to say so. The level is played once on a fresh store first, then again with the store file
read-only; as root, whom file modes do not stop, the second run is made as the user "nobody".

    exit_after_failed_save_test.py SIM REPLAY
"""
import os
import shutil
import stat
import subprocess
import sys
import tempfile

from check_replay import read_header

SKIP = 77


def main():
    sim, replay = sys.argv[1:]
    with open(replay, encoding="utf-8-sig") as f:
        run_args, _ = read_header(replay, f.readlines())
    as_user = []
    if os.geteuid() == 0:
        setpriv = shutil.which("setpriv")
        if not setpriv:
            print("running as root without setpriv: cannot make a store the runner cannot write")
            return SKIP
        as_user = [setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"]
    with tempfile.TemporaryDirectory() as tmp:
        os.chmod(tmp, 0o777)
        store = os.path.join(tmp, "prefs.sqlite")
        cmd = [sim, *run_args, "--input", replay, "--prefs", store]
        first = subprocess.run(cmd, cwd=tmp, capture_output=True, text=True, timeout=300)
        if first.returncode != 0:
            print(f"the first run on a fresh store failed (exit {first.returncode}):\n"
                  f"{first.stderr}")
            return 1
        os.chmod(store, stat.S_IRUSR | stat.S_IRGRP | stat.S_IROTH)
        second = subprocess.run(as_user + cmd, cwd=tmp, capture_output=True, text=True,
                                timeout=300)
    problems = []
    if second.returncode != 3:
        problems.append(f"exit {second.returncode}, not 3")
    if "progress could not be saved to " + store not in second.stderr:
        problems.append("no word that progress could not be saved")
    for sign in ("AddressSanitizer", "corrupted", "double free", "Aborted"):
        if sign in second.stderr:
            problems.append(f"'{sign}' at exit")
    if '"progress_saved":false' not in second.stdout.replace(" ", ""):
        problems.append("the report does not say progress was not saved")
    if problems:
        print("; ".join(problems) + "\n--- stderr:\n" + second.stderr[-4000:])
        return 1
    print("exit 3, the failed save reported, nothing wrong at exit")
    return 0


if __name__ == "__main__":
    sys.exit(main())
