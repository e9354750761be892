#!/usr/bin/env python3
"""Plays the whole campaign in one headless run, from the boot scene on a fresh store.

The journey script is made from the levels that are shipped and their 3-star replays: accept the
privacy notice, sign in, play, tap level 1 on the level page, then each level by its replay's moves
and the completion panel's next button, through the home scene that opens the next mode after its
level 18, to the last level. The prompts the game shows on the way are answered where they come:
the controls prompt of the first level that asks, the rate-us panel after every third completion.

    tools/campaign.py build/quobblet-sim [--out campaign.txt]

Each level's moves are timed from the frame its scene starts in, as in its own replay; the run
starts the random generator again in each level (--seed-each-level), so a level plays as it does
alone. Which replay a level takes: one under assets/replays/Mode<m>/ that runs that level alone
and ends completed with 3 stars, whose --pref values agree with what the journey's store holds
when the level starts (the saved values a replay claims in its expect lines are what it leaves
behind). A mode whose levels are not all shipped ends the journey part it is in: the next mode is
played in a run of its own, from a store where the player has opened it.

Exit code 0 when every level played ends completed with 3 stars and the store and the game
services hold what the campaign earned; 1 with the reasons on stderr otherwise.
"""
import argparse
import concurrent.futures
import json
import math
import os
import re
import shlex
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MODES, LEVELS = 3, 18
FRAME = struct.unpack("f", struct.pack("f", 1 / 60))[0]  # the runner's frame time, a float
# Frames from a tap to the first frame of the scene it loads: the level page's button waits 0.3 s,
# the completion panel's next button 0.4 s, each followed by the load at the frame's end.
LEVEL_BUTTON_FRAMES = 18
NEXT_BUTTON_FRAMES = 24
TUTORIAL_FLAGS = {1: "isTutorial", 2: "isTutorial_level2", 3: "isTutorial_level3"}
SCREEN = "screen 800 480"  # the replays' screen, where their floor points fall on the same spots
RATE_EVERY = 3  # the rate-us panel comes with every third completion until rated


class JourneyError(Exception):
    pass


def level_name(mode, level):
    return f"Mode{mode}/mode{mode}_lvl{level}"


def shipped(mode, level):
    return os.path.exists(os.path.join(ROOT, "assets", "levels", f"Mode{mode}",
                                       f"mode{mode}_lvl{level}.tmj"))


def wait_frames(step):
    kind, value = step.split()[:2]
    if kind == "wait_frames":
        return int(value)
    return math.ceil(float(value) / FRAME - 1e-4)


class Replay:
    """A level replay: its run line, what it expects, and its steps by frame from its start."""

    def __init__(self, path):
        self.path = path
        self.run_args, self.expect = [], {}
        self.events = []  # (frame, step)
        self.screen = None
        frame = 0
        with open(path, encoding="utf-8-sig") as f:
            for line in f:
                m = re.match(r"\s*#\s*(run|expect):\s*(.*)", line)
                if m and m.group(1) == "run":
                    self.run_args += shlex.split(m.group(2))
                elif m:
                    for item in m.group(2).split():
                        key, _, value = item.partition("=")
                        self.expect[key] = value
                step = re.split(r"(^|\s)#", line)[0].strip()
                if not step:
                    continue
                if step.startswith("screen ") and self.screen is None and not self.events:
                    self.screen = step
                elif step.startswith(("wait_frames", "wait_seconds")):
                    frame += wait_frames(step)
                else:
                    self.events.append((frame, step))
        if not self.run_args:
            # Without a run line the file's name says the level, as for the replay checker.
            m = re.search(r"mode(\d+)_lvl(\d+)", os.path.basename(path))
            if m:
                self.run_args = ["--mode", m.group(1), "--level", m.group(2)]
        self.prefs = {}
        self.level = None
        rest = []
        args = iter(self.run_args)
        for a in args:
            if a == "--pref":
                key, _, value = next(args, "").partition("=")
                self.prefs[key] = value
            elif a in ("--mode", "--level"):
                rest += [a, next(args, "")]
            else:
                rest.append(a)  # any other option: not a plain run of one level
        if len(rest) == 4 and rest[0] == "--mode" and rest[2] == "--level":
            self.level = (int(rest[1]), int(rest[3]))
        self.plain = len(rest) == 4
        self.done_frame = None  # the frame its end panel finished in, when it was run alone

    def three_stars(self):
        return self.expect.get("outcome") == "completed" and self.expect.get("stars") == "3"

    def leaves(self):
        """The saved values the replay claims to leave behind."""
        return {k[len("prefs."):]: v for k, v in self.expect.items()
                if k.startswith("prefs.") and "." not in k[len("prefs."):]}


def same_value(stored, given):
    if isinstance(stored, bool):
        return given.lower() in (("1", "true") if stored else ("0", "false"))
    return str(stored).lower() == given.lower()


def pick_replay(mode, level, store, replays):
    """The replay a level takes in the journey, given the saved values when it starts."""
    fits = [r for r in replays if r.level == (mode, level) and r.plain and r.three_stars()
            and all(k in store and same_value(store[k], v) for k, v in r.prefs.items())]
    if not fits:
        raise JourneyError(f"{level_name(mode, level)}: no 3-star replay fits the store "
                           "of the journey (its --pref values must agree with it)")
    own = f"mode{mode}_lvl{level}.txt"
    fits.sort(key=lambda r: (os.path.basename(r.path) != own, r.path))
    return fits[0]


def run_sim(sim, args, script=None):
    with tempfile.TemporaryDirectory() as tmp:
        cmd = [sim, *args, "--prefs", os.path.join(tmp, "prefs.sqlite")]
        if script is not None:
            path = os.path.join(tmp, "script.txt")
            with open(path, "w") as f:
                f.write(script)
            cmd += ["--input", path]
        proc = subprocess.run(cmd, capture_output=True, text=True, timeout=3600)
    if proc.returncode not in (0, 3) or not proc.stdout:
        raise JourneyError(f"{' '.join(cmd)} exited with {proc.returncode}\n{proc.stderr}")
    return json.loads(proc.stdout)


def time_alone(sim, replay):
    """Runs the replay alone: it must pass, and its end panel's last frame times the next tap."""
    report = run_sim(sim, [*replay.run_args, "--input", replay.path])
    if report.get("outcome") != "completed" or report.get("stars") != 3:
        raise JourneyError(f"{replay.path} alone: {report.get('outcome')}, "
                           f"{report.get('stars')} stars")
    replay.done_frame = report["frames"]


class Script:
    """Steps placed on frames from the start of the run, written out with waits between."""

    def __init__(self):
        self.events = []  # (frame, order, step)
        self.frame = 0

    def at(self, frame, step):
        self.events.append((frame, len(self.events), step))

    def then(self, step, wait=0):
        self.at(self.frame, step)
        self.frame += wait

    def text(self, header):
        out, now = list(header), 0
        for frame, _, step in sorted(self.events):
            if frame > now:
                out.append(f"wait_frames {frame - now}")
                now = frame
            out.append(step)
        out.append("wait_frames 1")
        return "\n".join(out) + "\n"


def plan():
    """The journey parts, each a list of levels and the saved values its run starts from.

    A mode is played up to its first level that is not shipped; the journey goes on into the next
    mode only past a mode played to its end, so a mode after a gap starts a part of its own."""
    parts, part = [], None
    for mode in range(1, MODES + 1):
        run = 0
        while run < LEVELS and shipped(mode, run + 1):
            run += 1
        if run and part is None:
            opened = {} if mode == 1 else {
                f"isLevelUnock{mode}": ",".join(["1"] + ["0"] * (LEVELS - 1))}
            part = (opened, [])
        if part is not None:
            part[1].extend((mode, level) for level in range(1, run + 1))
        if run < LEVELS and part is not None:
            parts.append(part)
            part = None
    if part is not None:
        parts.append(part)
    return parts


def prompt_probe(sim):
    """Whether a level opens with the controls prompt on a store: a level run of one frame."""

    def shown(mode, level, store):
        args = ["--mode", str(mode), "--level", str(level), "--frames", "1"]
        for key in ("isSelectionPrompt", *TUTORIAL_FLAGS.values(), "isTutorial_mode3"):
            if key in store:
                args += ["--pref", f"{key}={'1' if store[key] else '0'}"]
        return "Panel_selectControl" in run_sim(sim, args)["panels"]

    return shown


def write_part(start_prefs, levels, replays, defaults, prompt_shown):
    """The script of one journey part and the levels it plays, with the replay each one takes.
    prompt_shown(mode, level, store) says whether the level opens with the controls prompt."""
    store = dict(defaults)
    store.update({k: v == "1" if v in ("0", "1") else v for k, v in start_prefs.items()})
    script = Script()
    header = ["# The campaign from the boot scene, made by tools/campaign.py from the shipped",
              "# levels and their replays: " + ", ".join(f"{m}.{l}" for m, l in levels) + ".",
              SCREEN]
    script.frame = 2
    script.then("tap accept_privacy", 60)
    store["isPrivacyPolicy"] = False
    script.then("tap score_btn", 60)  # signs in, so the level page reports the achievements
    script.then("tap play_btn", 450)
    picked, starts, completions = [], [], 0
    first_mode, first_level = levels[0]
    script.then(f"tap UI Root/level_panel/Scroll View/mode{first_mode}/{first_level}",
                LEVEL_BUTTON_FRAMES)
    for i, (mode, level) in enumerate(levels):
        replay = pick_replay(mode, level, store, replays)
        if replay.screen not in (None, SCREEN):
            raise JourneyError(f"{replay.path}: made on '{replay.screen}', the journey plays on "
                               f"'{SCREEN}'")
        picked.append(replay)
        start = script.frame
        starts.append(start)
        script.at(start, f"# {level_name(mode, level)}, by {os.path.basename(replay.path)}")
        # The replay's run ended with its end panel: what it would have done later never came.
        for frame, step in replay.events:
            if frame < replay.done_frame:
                script.at(start + frame, step)
        if store.get("isSelectionPrompt", False) and prompt_shown(mode, level, store):
            # The controls prompt is up from the level's first frame: touch, and never again.
            script.at(start + 1, "tap Panel_selectControl/chkBtn")
            script.at(start + 1, "tap Panel_selectControl/touch_btn")
            store["isSelectionPrompt"] = False
            store["isJoystick"] = False
        for key, value in replay.leaves().items():
            store[key] = value.lower() == "true" if value.lower() in ("true", "false") else value
        script.frame = start + replay.done_frame
        completions += 1
        if completions % RATE_EVERY == 0 and store.get("rateus", 0) != 1:
            script.then("tap Panel_rate_us/rate_No_btn")  # "Later"
        last = i + 1 == len(levels)
        next_mode_level = (mode, level + 1) if level < LEVELS else (mode + 1, 1)
        if not last and levels[i + 1] == next_mode_level and level < LEVELS:
            script.then("tap Panel_levelComplete/btns/nxt_btn", NEXT_BUTTON_FRAMES)
        elif not last:
            # After level 18 the next button goes home, where the level page shows the next mode.
            script.then("tap Panel_levelComplete/btns/nxt_btn", 90)
            script.then(f"tap UI Root/level_panel/Scroll View/mode{mode + 1}/1",
                        LEVEL_BUTTON_FRAMES)
        elif level == LEVELS:
            script.then("tap Panel_levelComplete/btns/nxt_btn", 90)
        else:
            script.then("tap Panel_levelComplete/btns/home_btn", 90)
    script.then("dump", 30)
    return script.text(header), picked, starts, store


def where(text, error):
    """The level the journey was in at the script line a runner's error names."""
    m = re.search(r":(\d+): ", error)
    if not m:
        return ""
    lines = text.splitlines()[:int(m.group(1))]
    marks = [line[2:] for line in lines if line.startswith("# Mode")]
    return f"the journey stopped in {marks[-1]}: " if marks else ""


def expected_achievements(prefs):
    """The achievements the level page reports for a store, in its check's terms."""
    stars = prefs.get("Total_Stars", 0)
    due = [name for n, name in ((10, "achievement_get_10_stars"),
                                (75, "achievement_get_75_stars"),
                                (150, "achievement_get_150_stars"),
                                (162, "achievement_complete_all_levels_with_3_stars"))
           if stars >= n]
    if prefs.get("isTutorialCompleted"):
        due.append("achievement_complete_tutorial")
    powers = (("invisible_power_count", "disable_camera_range_power"),
              ("freeze_power_count", "freeze_power"),
              ("shield_power_count", "disable_laser_range_power"),
              ("glue_power_count", "invisible_power"),
              ("noise_power_count", "noise_detector_power"),
              ("extra_time_count", "extra_time_power"))
    # The power counters count from the first use, so "once" needs 2 and "10 times" 11.
    for times, count in (("once", 2), ("10_times", 11)):
        for key, name in powers:
            if prefs.get(key, 0) >= count:
                due.append(f"achievement_use_{name}_in_game_{times}")
    if prefs.get("allPowerInOnceCount") == 6:
        due.append("achievement_use_all_powers_once_in_any_level")
    for mode in (2, 3):
        table = prefs.get(f"isLevelUnock{mode}") or [False]
        if table[0]:
            due.append(f"achievement_upgrade_to_mode_{mode}")
    return sorted(due)


def check_part(report, levels, starts):
    """What a journey part's run did not do or earn; starts: the frame each level's moves are
    timed from."""
    problems = []
    played = [(p["mode"], p["level"]) for p in report.get("levels", [])]
    if played != levels:
        problems.append(f"levels played {played}, planned {levels}")
    for p, start in zip(report.get("levels", []), starts):
        if p["start_frame"] != start:
            # The menus' delays are not the ones the journey was written for.
            problems.append(f"{level_name(p['mode'], p['level'])} started after {p['start_frame']} "
                            f"frames, its moves are timed for {start}")
    for p in report.get("levels", []):
        if p["outcome"] != "completed" or p["stars"] != 3:
            problems.append(f"{level_name(p['mode'], p['level'])}: {p['outcome']} "
                            f"with {p['stars']} stars, not completed with 3")
    if not report.get("script_finished"):
        problems.append("the script did not run to its end")
    prefs = report.get("prefs", {})
    for mode, level in levels:
        stars = prefs.get(f"NoOfStars_{mode}", [])
        opened = [(mode, level)] + ([(mode, level + 1)] if level < LEVELS else
                                    [(mode + 1, 1)] if mode < MODES else [])
        for m, l in opened:
            table = prefs.get(f"isLevelUnock{m}", [])
            if len(table) < l or not table[l - 1]:
                problems.append(f"mode {m} level {l} is not unlocked")
        if len(stars) < level or stars[level - 1] != 3:
            problems.append(f"mode {mode} level {level}: {stars[level - 1:level]} stars saved")
    if prefs.get("Total_Stars") != 3 * len(levels):
        problems.append(f"Total_Stars is {prefs.get('Total_Stars')}, not {3 * len(levels)}")
    services = report.get("game_services", {})
    want = expected_achievements(prefs)
    got = sorted(services.get("unlocked", []))
    if got != want:
        problems.append(f"achievements unlocked {got}, due {want}")
    if not services.get("signed_in"):
        problems.append("the game services are not signed in")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("sim", help="the headless runner, build/quobblet-sim")
    parser.add_argument("--out", help="keep the journey script of each part (PATH, PATH.2, ...)")
    args = parser.parse_args()

    replays = []
    for mode in range(1, MODES + 1):
        folder = os.path.join(ROOT, "assets", "replays", f"Mode{mode}")
        if os.path.isdir(folder):
            replays += [Replay(os.path.join(folder, n)) for n in sorted(os.listdir(folder))
                        if n.endswith(".txt")]
    try:
        # The saved values the boot writes on a fresh store.
        defaults = run_sim(args.sim, ["--scene", "engine", "--frames", "2"])["prefs"]
        parts = plan()
        if not parts:
            raise JourneyError("no level of mode 1 is shipped")
        candidates = [r for r in replays if r.plain and r.three_stars() and r.level
                      and shipped(*r.level)]
        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            list(pool.map(lambda r: time_alone(args.sim, r), candidates))
        problems, carried = [], {}
        for n, (start_prefs, levels) in enumerate(parts):
            # A later part's player has been through the tutorials the earlier parts played.
            start_prefs = {**carried, **start_prefs}
            text, picked, starts, store = write_part(start_prefs, levels, replays, defaults,
                                             prompt_probe(args.sim))
            carried = {k: ("1" if v else "0") for k, v in store.items()
                       if k.startswith("isTutorial") and isinstance(v, bool)}
            if args.out:
                with open(args.out + (f".{n + 1}" if n else ""), "w") as f:
                    f.write(text)
            run_args = ["--scene", "engine", "--seed-each-level"]
            for key, value in start_prefs.items():
                run_args += ["--pref", f"{key}={value}"]
            try:
                report = run_sim(args.sim, run_args, text)
            except JourneyError as e:
                raise JourneyError(f"{where(text, str(e))}{e}") from None
            names = ", ".join(f"{m}.{l} {os.path.basename(r.path)}"
                              for (m, l), r in zip(levels, picked))
            part_problems = check_part(report, levels, starts)
            print(f"part {n + 1}: {len(levels)} levels in {report['frames']} frames "
                  f"({report['time']:.0f} s of game time); "
                  f"{'ok' if not part_problems else 'FAILED'}")
            print(f"  {names}")
            problems += part_problems
    except JourneyError as e:
        print(f"campaign: {e}", file=sys.stderr)
        return 1
    if problems:
        print("campaign:\n  " + "\n  ".join(problems), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
