#!/usr/bin/env python3
"""The installed tree runs from anywhere: `cmake --install` into a fresh folder, then the installed
runner plays mode 1 level 1 from its installed replay with the working folder elsewhere, and the
level must end as the replay claims. Then the installed level file is taken away: the same run
must fail to load it, which shows the runner read the installed tree and not the source tree.

    install_test.py CMAKE BUILD_DIR CHECK_REPLAY
"""
import os
import subprocess
import sys
import tempfile


def main():
    cmake, build, check_replay = sys.argv[1:]
    with tempfile.TemporaryDirectory() as tmp:
        prefix = os.path.join(tmp, "prefix")
        subprocess.run([cmake, "--install", build, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        sim = os.path.join(prefix, "bin", "quobblet-sim")
        share = os.path.join(prefix, "share", "quobblet")
        replay = os.path.join(share, "replays", "Mode1", "mode1_lvl1.txt")
        elsewhere = os.path.join(tmp, "elsewhere")
        os.makedirs(elsewhere)
        played = subprocess.run([sys.executable, check_replay, sim, replay], cwd=elsewhere)
        if played.returncode != 0:
            print("the installed runner did not complete mode 1 level 1 as its replay claims")
            return 1
        os.remove(os.path.join(share, "levels", "Mode1", "mode1_lvl1.tmj"))
        missing = subprocess.run([sys.executable, check_replay, sim, replay], cwd=elsewhere,
                                 capture_output=True, text=True)
        if missing.returncode == 0:
            print("the level played without its installed file: the runner read another tree")
            return 1
    print("the installed runner plays from its own tree")
    return 0


if __name__ == "__main__":
    sys.exit(main())
