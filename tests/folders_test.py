#!/usr/bin/env python3
"""The folder rules of docs/architecture.md, as the build enforces them.

Reads the table "Folders and who may use whom" and checks that
  - every game folder of src/ has a row, and no source reaches another folder by a relative path;
  - each folder's include root (build/game_include/<folder>/) holds exactly the folders it may use;
  - with a folder's own compile flags, a header of every folder it may not use fails to compile for
    want of the file, and a header of one it may use compiles;
  - the deliberate back-edge target (tests/folders/backedge_probe.cpp, a hazard including the
    burglar's controller) fails to build while its control builds.
"""
import argparse
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

OUTSIDE = {"platform", "desktop", "apps"}  # the engine, the front end and the programs


def read_rules(doc):
    text = open(doc, encoding="utf-8").read()
    section = text.split("## Folders and who may use whom", 1)[1].split("\n## ", 1)[0]
    rules = {}
    for line in section.splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 3:
            continue
        name = re.fullmatch(r"`([a-z_]+)/`", cells[0])
        if not name or name.group(1) in OUTSIDE:
            continue
        rules[name.group(1)] = set(re.findall(r"`([a-z_]+)/", cells[2]))
    return rules


def reach(rules, name, seen=None):
    seen = set() if seen is None else seen
    if name in seen:
        return seen
    seen.add(name)
    for dep in rules.get(name, ()):
        reach(rules, dep, seen)
    return seen


def compile_flags(build, source_root, folder):
    """The compile command of one source of the folder, without its source and output."""
    for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
        if os.path.dirname(entry["file"]) == os.path.join(source_root, "src", folder):
            args = shlex.split(entry["command"])
            out, skip = [], False
            for a in args:
                if skip:
                    skip = False
                elif a in ("-o", "-c"):
                    skip = True
                else:
                    out.append(a)
            return out
    raise SystemExit(f"no compile command for src/{folder}/")


def a_header(source_root, folder):
    headers = sorted(f for f in os.listdir(os.path.join(source_root, "src", folder))
                     if f.endswith(".h"))
    return f"{folder}/{headers[0]}"


def try_compile(flags, header, workdir):
    fd, probe = tempfile.mkstemp(suffix=".cpp", dir=workdir)
    with os.fdopen(fd, "w") as f:
        f.write(f'#include "{header}"\n')
    result = subprocess.run(flags + ["-fsyntax-only", probe], capture_output=True, text=True)
    os.unlink(probe)
    return result


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--source", required=True)
    ap.add_argument("--build", required=True)
    ap.add_argument("--cmake", default="cmake")
    args = ap.parse_args()
    args.source, args.build = os.path.abspath(args.source), os.path.abspath(args.build)
    rules = read_rules(os.path.join(args.source, "docs", "architecture.md"))
    faults = []

    src = os.path.join(args.source, "src")
    folders = sorted(d for d in os.listdir(src)
                     if os.path.isdir(os.path.join(src, d)) and d not in OUTSIDE)
    for d in folders:
        if d not in rules:
            faults.append(f"src/{d}/ has no row in docs/architecture.md")
    for d in set(rules) - set(folders):
        faults.append(f"docs/architecture.md has a row for {d}/, which src/ does not hold")
    for root, _, files in os.walk(src):
        for f in files:
            path = os.path.join(root, f)
            for n, line in enumerate(open(path, encoding="utf-8", errors="replace"), 1):
                if re.match(r'\s*#\s*include\s*"\.\./', line):
                    faults.append(f"{os.path.relpath(path, args.source)}:{n}: relative include")

    jobs = []
    for d in folders:
        allowed = reach(rules, d) - OUTSIDE
        extra = rules[d] & {"desktop"}
        built = set(os.listdir(os.path.join(args.build, "game_include", d)))
        if built != allowed | extra:
            faults.append(f"include root of {d}/ holds {sorted(built)}, the rules say "
                          f"{sorted(allowed | extra)}")
        flags = compile_flags(args.build, args.source, d)
        for other in folders:
            if other not in allowed:
                jobs.append((d, a_header(args.source, other), False, flags))
        lower = sorted(allowed - {d})
        control = a_header(args.source, lower[0]) if lower else "platform/engine.h"
        jobs.append((d, control, True, flags))

    with tempfile.TemporaryDirectory() as work, ThreadPoolExecutor(4) as pool:
        results = list(pool.map(lambda j: (j, try_compile(j[3], j[1], work)), jobs))
    refused = 0
    for (folder, header, allowed, _), r in results:
        if allowed and r.returncode != 0:
            faults.append(f"{folder}/ may use {header} but it does not compile:\n{r.stderr}")
        elif not allowed:
            if r.returncode == 0:
                faults.append(f"{folder}/ may not use {header}, yet it compiles")
            elif "No such file" not in r.stderr and "not found" not in r.stderr:
                faults.append(f"{folder}/ including {header} failed for another reason:\n"
                              f"{r.stderr}")
            else:
                refused += 1

    def build(target):
        return subprocess.run([args.cmake, "--build", args.build, "--target", target],
                              capture_output=True, text=True)

    probe, control = build("qb_backedge_probe"), build("qb_backedge_control")
    if probe.returncode == 0:
        faults.append("the back-edge probe (hazards/ including player/) built")
    elif "player/PlayerManager.h" not in probe.stdout + probe.stderr:
        faults.append("the back-edge probe failed for another reason:\n" + probe.stdout)
    else:
        missing = [l for l in (probe.stdout + probe.stderr).splitlines()
                   if "PlayerManager.h" in l and "error" in l]
        print("back-edge probe refused:", missing[0].strip() if missing else "(build failed)")
    if control.returncode != 0:
        faults.append("the back-edge control did not build:\n" + control.stdout)

    for f in faults:
        print("FAULT:", f)
    print(f"{len(folders)} folders, {refused} forbidden includes refused, "
          f"{len(folders)} allowed ones compiled, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
