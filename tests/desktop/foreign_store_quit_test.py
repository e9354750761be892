#!/usr/bin/env python3
"""The desktop game whose store is another program's database plays in memory and quits cleanly:
exit 0, and the store, closing at exit, names the values it could not keep. The window runs under
Xvfb for a few hundred frames from the boot scene, with $XDG_DATA_HOME pointing at a folder whose
quobblet/prefs.sqlite holds another program's table.

    foreign_store_quit_test.py QUOBBLET
"""
import os
import sqlite3
import subprocess
import sys
import tempfile


def main():
    game = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        store = os.path.join(tmp, "data", "quobblet", "prefs.sqlite")
        os.makedirs(os.path.dirname(store))
        db = sqlite3.connect(store)
        db.execute("CREATE TABLE photos (id INTEGER)")
        db.commit()
        db.close()
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(tmp, "data"),
                   XDG_CACHE_HOME=os.path.join(tmp, "cache"))
        run = subprocess.run(["xvfb-run", "-a", "-n", os.environ.get("QB_XVFB_FIRST", "99"), "-s",
                              "-screen 0 1280x720x24", game, "--frames",
                              "400"], env=env, capture_output=True, text=True, timeout=300)
        with sqlite3.connect(store) as db:
            tables = [r[0] for r in db.execute("SELECT name FROM sqlite_master")]
    problems = []
    if run.returncode != 0:
        problems.append(f"exit {run.returncode}, not 0")
    if "another program's database" not in run.stderr:
        problems.append("the store did not refuse the other program's database")
    if "unsaved values were lost" not in run.stderr:
        problems.append("the store's closing line at exit is missing")
    if tables != ["photos"]:
        problems.append(f"the other program's database changed: {tables}")
    if problems:
        print("; ".join(problems) + "\n--- stderr:\n" + run.stderr[-4000:])
        return 1
    print("played in memory and quit cleanly, the lost values named")
    return 0


if __name__ == "__main__":
    sys.exit(main())
