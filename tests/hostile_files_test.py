#!/usr/bin/env python3
"""The headless runner given files that are no files, files that never end, a map nested ten thousand
deep, a store it may only read and a file-size limit. Each run ends with a clear line (or a report)
within its time-out and its memory bound; none hangs, fills the memory or is killed by a signal.

usage: hostile_files_test.py SIM [--sanitized]
--sanitized: the runner is built with AddressSanitizer, which reserves far more address space than
any limit could allow, so its allocations are bounded by its own options instead."""
import json
import os
import resource
import shutil
import sqlite3
import subprocess
import sys
import tempfile

TIMEOUT = 60
MEMORY = 2 << 30
NOBODY = 65534
LEVEL1 = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "replays",
                      "Mode1", "mode1_lvl1.txt")
LEVEL1_MAP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "levels",
                          "Mode1", "mode1_lvl1.tmj")


def limits(file_size=None, as_nobody=False, sanitized=False):
    def apply():
        if not sanitized:
            resource.setrlimit(resource.RLIMIT_AS, (MEMORY, MEMORY))
        if file_size is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_size, file_size))
        if as_nobody:
            os.setgroups([])
            os.setgid(NOBODY)
            os.setuid(NOBODY)
    return apply


def run(sim, args, sanitized, **kw):
    env = dict(os.environ)
    if sanitized:
        env["ASAN_OPTIONS"] = ":".join(
            filter(None, [env.get("ASAN_OPTIONS", ""), "max_allocation_size_mb=1024",
                          "hard_rss_limit_mb=2048"]))
    # subprocess puts SIGXFSZ back to its default in the child (Python itself ignores it), so a
    # runner that does not ignore it is ended by it.
    return subprocess.run([sim] + args, capture_output=True, text=True, timeout=TIMEOUT, env=env,
                          preexec_fn=limits(sanitized=sanitized, **kw))


def report(proc):
    try:
        return json.loads(proc.stdout)
    except ValueError:
        return None


def seasoned_store(path, notes=0, cash=None):
    """A store as the runner writes it, the notice accepted and the tutorials done; `notes` string
    entries make it large enough that a level's saves touch many of its pages."""
    db = sqlite3.connect(path)
    db.execute("PRAGMA journal_mode=WAL")
    db.execute("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL"
               " CHECK (kind IN ('int', 'float', 'string')), value NOT NULL) WITHOUT ROWID")
    entries = [("isPrivacyPolicy", 0), ("isTutorial", 0), ("isTutorial_level2", 0),
               ("isTutorial_level3", 0), ("isSelectionPrompt", 0)]
    if cash is not None:
        entries.append(("Total_cash", cash))
    db.executemany("INSERT INTO prefs VALUES (?, 'int', ?)", entries)
    db.executemany("INSERT INTO prefs VALUES (?, 'string', ?)",
                   [(f"note{i:05}", "x" * 200) for i in range(notes)])
    db.commit()
    db.close()


def nested_map(path, depth):
    with open(LEVEL1_MAP, encoding="utf-8") as f:
        level = json.load(f)
    layers = json.dumps(level["layers"])[1:-1]
    level["layers"] = "@layers@"
    nested = '{"type":"group","name":"g","layers":[' * depth + layers + "]}" * depth
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(level).replace('"@layers@"', "[" + nested + "]"))


def main():
    sim = sys.argv[1]
    sanitized = "--sanitized" in sys.argv[2:]
    problems = []

    def expect(what, ok, proc=None):
        if not ok:
            detail = ""
            if proc is not None:
                detail = f" (exit {proc.returncode}; stderr: {proc.stderr.strip()[-400:]})"
            problems.append(what + detail)

    with tempfile.TemporaryDirectory() as tmp:
        pipe = os.path.join(tmp, "pipe")
        os.mkfifo(pipe)
        levels = os.path.join(tmp, "levels")
        os.makedirs(os.path.join(levels, "Mode1"))
        os.mkfifo(os.path.join(levels, "Mode1", "mode1_lvl1.tmj"))
        deep = os.path.join(tmp, "deep")
        os.makedirs(os.path.join(deep, "Mode1"))
        nested_map(os.path.join(deep, "Mode1", "mode1_lvl1.tmj"), 10000)

        # What a file that is none gives: the run's exit, and a line of stderr or of its log.
        cases = [
            ("a named pipe as the input script", ["--input", pipe], 2,
             f"{pipe}: the input script cannot be read (a named pipe, not a file)"),
            ("/dev/zero as the input script", ["--input", "/dev/zero"], 2,
             "/dev/zero: the input script cannot be read (a device, not a file)"),
            ("a named pipe as the settings file", ["--settings", pipe, "--frames", "2"], 2,
             f"settings: {pipe}: the settings file cannot be read (a named pipe, not a file)"),
            ("a named pipe as the ad network script",
             ["--scene", "engine", "--frames", "3", "--set", f"ads.networks_script={pipe}"], 0,
             f"ad networks: {pipe}: the ad network script cannot be read (a named pipe, not a "
             "file)"),
            ("/dev/zero as the ad network script",
             ["--scene", "engine", "--frames", "3", "--set", "ads.networks_script=/dev/zero"], 0,
             "ad networks: /dev/zero: the ad network script cannot be read (a device, not a "
             "file)"),
            ("a named pipe as a level map",
             ["--mode", "1", "--level", "1", "--frames", "5", "--set", f"assets.levels={levels}"],
             0, f"{levels}/Mode1/mode1_lvl1.tmj: the level map cannot be read (a named pipe, not "
             "a file)"),
            ("ten thousand nested group layers in a level map",
             ["--mode", "1", "--level", "1", "--frames", "5", "--set", f"assets.levels={deep}"], 0,
             f"{deep}/Mode1/mode1_lvl1.tmj: not a level map: its JSON nests deeper than 96 "
             "(group layers nest 32 deep at most)"),
        ]
        for what, args, code, line in cases:
            try:
                proc = run(sim, args, sanitized)
            except subprocess.TimeoutExpired:
                problems.append(f"{what}: still running after {TIMEOUT} s")
                continue
            r = report(proc)
            seen = line in proc.stderr or (r is not None and any(line in l for l in r["log"]))
            expect(f"{what}: exit {code} with the line {line!r}",
                   proc.returncode == code and seen, proc)

        # A store the runner may read but not write: it plays on what it read, and reports that
        # nothing was saved as any failed save is reported.
        ro = os.path.join(tmp, "ro")
        os.mkdir(ro)
        store = os.path.join(ro, "prefs.sqlite")
        seasoned_store(store, cash=1234)
        os.chmod(store, 0o444)
        os.chmod(ro, 0o555)
        os.chmod(tmp, 0o755)
        proc = run(sim, ["--mode", "1", "--level", "1", "--input", LEVEL1, "--prefs", store],
                   sanitized, as_nobody=os.geteuid() == 0)
        r = report(proc)
        expect("a read-only store: exit 3 with a report",
               proc.returncode == 3 and r is not None and
               f"progress could not be saved to {store}" in proc.stderr, proc)
        if r is not None:
            expect(f"a read-only store: the level completes (it is {r.get('outcome')})",
                   r.get("outcome") == "completed")
            cash = r.get("prefs", {}).get("Total_cash", 0)
            expect(f"a read-only store: the stored cash is read and the award added ({cash})",
                   cash > 1234)
            expect("a read-only store: the report says nothing was saved",
                   r.get("progress_saved") is False and "Total_cash" in r.get("unsaved_keys", []))
        os.chmod(ro, 0o755)

        # A file-size limit reached while a level saves: the write fails as on a full disk.
        full = os.path.join(tmp, "full")
        os.mkdir(full)
        store = os.path.join(full, "prefs.sqlite")
        seasoned_store(store, notes=500)
        proc = run(sim, ["--mode", "1", "--level", "1", "--input", LEVEL1, "--prefs", store],
                   sanitized, file_size=40 << 10)
        r = report(proc)
        expect("a file-size limit: exit 3 with a report, not ended by a signal",
               proc.returncode == 3 and r is not None and r.get("progress_saved") is False, proc)
        if r is not None:
            expect("a file-size limit: the level still completes", r.get("outcome") == "completed")
        shutil.rmtree(full)

    if problems:
        sys.exit("\n".join(problems))
    print("ok")


if __name__ == "__main__":
    main()
