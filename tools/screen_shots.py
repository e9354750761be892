#!/usr/bin/env python3
"""Takes the whole set of the game's screens with the game itself, in a real window under Xvfb, at
1024x768, 1280x720, 1440x720 and 2400x1080, and at 2400x1080 with a notch on the left and a bar
along the bottom (safe-area insets 120,0,0,36): OUT_DIR/<size>/<screen>.png.

    tools/screen_shots.py OUT_DIR [--build build] [--jobs 3] [--only NAME ...]

The screens: the boot's privacy notice, home, settings, shop, the rewarded video's prompts (the sorry
prompt, and against the loopback ad server its loading prompt, the stand-in video and the reward), the
level page (and on a locked mode), a level's intro card, the controls prompt, the HUD, the
look-around view, a power running in both control schemes, the pause panel, the completion panel counting and at rest, the mode-complete
moment after mode 1's level 18, the failure panel, every tutorial card of mode 1's levels 1 to 3, one
level of each mode, one level per hazard kind, and "Show me the way" (its offers and the ghost
mid-route in each mode). The levels are played by their shipped replays
(the runner finds the frames where the cards, the end panels and the failures come); the stores
are made by the runner with what each replay's run line states. Every run draws only the frames it
keeps (--shot-at), so the set takes a minute or two.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile

from check_replay import read_header

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
REPLAYS = os.path.join(ROOT, "assets", "replays")
SIZES = [("1024x768", 1024, 768, None), ("1280x720", 1280, 720, None),
         ("1440x720", 1440, 720, None), ("2400x1080", 2400, 1080, None),
         ("2400x1080-notch", 2400, 1080, "120,0,0,36")]
# Level shots skip the controls prompt (it has its own shot) unless a run asks for it.
PLAYED = ["isSelectionPrompt=0"]


class Run:
    """One start of the game: its arguments, the script it plays and the frames it keeps."""

    def __init__(self, args, shots, prefs=(), store=None, script=None):
        self.shots = dict(shots)  # frame -> screen name
        self.args = [*args, "--frames", str(max(self.shots))]
        self.prefs = list(prefs)
        self.store = store
        self.script = script


def sim(build, args, store=None):
    """The runner's report for a run; `store` keeps its preference store."""
    with tempfile.TemporaryDirectory() as tmp:
        cmd = [os.path.join(build, "quobblet-sim"), *args,
               "--prefs", store or os.path.join(tmp, "prefs.sqlite")]
        proc = subprocess.run(cmd, capture_output=True, text=True, timeout=600)
    if proc.returncode not in (0, 3):
        raise SystemExit(f"{' '.join(cmd)} exited with {proc.returncode}:\n{proc.stderr}")
    return json.loads(proc.stdout)


def replay(name):
    """A shipped replay's path, the runner's arguments its run line states, and those of them
    the window takes with the --pref values apart (the window reads those from its store)."""
    path = os.path.join(REPLAYS, name)
    with open(path, encoding="utf-8-sig") as f:
        args, _ = read_header(path, f.readlines())
    rest, prefs = [], []
    i = 0
    while i < len(args):
        if args[i] == "--pref":
            prefs.append(args[i + 1])
            i += 2
        elif args[i] in ("--seconds", "--max-seconds", "--after-end"):
            i += 2  # the runner's own
        else:
            rest.append(args[i])
            i += 1
    return path, args, rest, prefs


def held_script(path, out, hold):
    """The replay with `hold` frames of waiting after each dump, so each card it dumps stays up
    long enough to be seen whole (the cards hold the world, so the run plays on as before)."""
    with open(path, encoding="utf-8-sig") as f:
        lines = f.readlines()
    with open(out, "w", encoding="utf-8") as f:
        for line in lines:
            if line.split("#")[0].strip() == "dump":
                f.write(f"wait_frames {hold}\n")
            f.write(line)
    return out


def settled(path, out, frames):
    """The script with `frames` of waiting before its first step."""
    with open(path, encoding="utf-8-sig") as f:
        text = f.read()
    text = re.sub(r"(?m)^(screen \d+ \d+\n)", rf"\1wait_frames {frames}\n", text, count=1)
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)
    return out


def level_end(build, path, args):
    """The frame a replay's level ends on: where its end panel comes up (the runner, cut short by
    --frames, tells whether it has by then)."""
    lo, hi = 0, sim(build, [*args, "--input", path])["frames"]
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if sim(build, [*args, "--input", path, "--frames", str(mid)])["outcome"] == "running":
            lo = mid
        else:
            hi = mid
    return hi


# What the loopback ad server answers and the stand-in networks do: AdColony's video loads in a
# second and plays three.
AD_SCENARIO = {"/sdk/banner.aspx": {"body": "4"}, "/sdk/inter.aspx": {"body": "4~1"},
               "/sdk/reward.aspx": {"body": "4"}, "/android/jsads1.aspx": {"body": ""}}
AD_NETWORKS = "4 configure after=0.5\n4 banner fill\n4 video fill after=1 watch=3\n4 inter fill\n"


def ads_args(tmp, port):
    networks = os.path.join(tmp, "networks.txt")
    with open(networks, "w", encoding="utf-8") as f:
        f.write(AD_NETWORKS)
    return ["--set", f"ads.server=http://127.0.0.1:{port}", "--set", f"ads.networks_script={networks}"]


def start_ad_server(tmp):
    """The loopback ad server on a free port, stopping by itself after ten minutes at most."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
    scenario = os.path.join(tmp, "ads.json")
    with open(scenario, "w", encoding="utf-8") as f:
        json.dump(AD_SCENARIO, f)
    server = subprocess.Popen([sys.executable, os.path.join(HERE, "ad_server.py"), "--scenario",
                               scenario, "--port", str(port), "--max-seconds", "600"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    server.stdout.readline()  # "listening on ..." once it is up
    return server, port


def plan(build, tmp, port):
    """Every run of the set, with the frames each keeps."""
    runs = []
    journey, journey_args, _, _ = replay("journey/boot_to_level4.txt")
    progress = os.path.join(tmp, "progress.sqlite")
    sim(build, [*journey_args, "--input", journey], store=progress)
    menus = os.path.join(HERE, "screenshots")

    runs.append(Run([], {90: "privacy_notice"}))
    # The menus once the achievement the journey earned has shown and gone (its pop-up is the
    # game services' own, over whatever the game shows).
    settle = 300
    home = ["--scene", "home"]
    runs.append(Run(home, {settle: "home"}, store=progress))
    for name, script, frames in (("settings", "settings.txt", {20: "settings"}),
                                 ("shop", "shop.txt", {40: "shop"}),
                                 ("video", "video.txt", {30: "video_sorry"}),
                                 ("level_page", "level_page.txt", {560: "level_page"}),
                                 ("locked", "level_page_locked.txt",
                                  {640: "level_page_locked_mode"})):
        runs.append(Run(home, {settle + f: shot for f, shot in frames.items()}, store=progress,
                        script=settled(os.path.join(menus, script),
                                       os.path.join(tmp, name + ".txt"), settle)))
    # The rewarded video with the loopback ad server and the stand-in networks: its loading
    # prompt, the stand-in video and the reward.
    ads = ads_args(tmp, port)
    runs.append(Run(home + ads, {settle + 30: "video_loading", settle + 120: "video_playing",
                                 settle + 300: "video_reward"}, store=progress,
                    script=settled(os.path.join(menus, "video.txt"),
                                   os.path.join(tmp, "video_ads.txt"), settle)))
    runs.append(Run(["--mode", "1", "--level", "4"],
                    {60: "intro_card", 200: "hud", 320: "pause"}, prefs=PLAYED,
                    script=os.path.join(menus, "pause.txt")))
    runs.append(Run(["--mode", "1", "--level", "9"], {300: "controls_prompt"},
                    prefs=["isSelectionPrompt=1"]))
    runs.append(Run(["--mode", "1", "--level", "4"], {300: "look_around"}, prefs=PLAYED,
                    script=os.path.join(menus, "look.txt")))

    # A power running, its bar in the right band, in both schemes (the joystick's pad at the left).
    path, _, rest, prefs = replay("Mode1/mode1_lvl10_power.txt")
    runs.append(Run(rest, {300: "power_running"}, prefs=prefs + PLAYED, script=path))
    runs.append(Run(rest, {300: "power_running_joystick"},
                    prefs=prefs + PLAYED + ["isJoystick=1"], script=path))

    # The completion panel counting and at rest, and the mode-complete moment.
    path, args, rest, _ = replay("Mode1/mode1_lvl9.txt")
    end = level_end(build, path, args)
    runs.append(Run(rest,
                    {end + 170: "completion_counting", end + 400: "completion_at_rest"},
                    prefs=PLAYED, script=path))
    path, args, rest, _ = replay("Mode1/mode1_lvl18.txt")
    end = level_end(build, path, args)
    runs.append(Run(rest, {end + 480: "mode_complete"},
                    prefs=PLAYED, script=path))

    # One level per hazard kind, with the HUD, a moment before it catches the burglar (the
    # computer: as the hack runs); and the failure panel after the camera's catch.
    hazards = [("camera", "Mode1/fail_cctv.txt"), ("officer", "Mode1/fail_officer.txt"),
               ("laser_door", "Mode1/fail_static_laser.txt"),
               ("moving_laser", "Mode1/fail_moving_laser.txt"),
               ("rotary_laser", "Mode1/fail_rotary_laser.txt"), ("press", "Mode1/fail_press.txt"),
               ("noise_ring", "Mode1/fail_noise_ring.txt"), ("turret", "Mode1/fail_turret.txt")]
    for kind, name in hazards:
        path, args, rest, _ = replay(name)
        end = level_end(build, path, args)
        shots = {end - 90: "hazard_" + kind}
        if kind == "camera":
            shots[end + 150] = "failure"
        runs.append(Run(rest, shots, prefs=PLAYED, script=path))
    path, _, rest, prefs = replay("Mode1/mode1_lvl10.txt")
    runs.append(Run(rest, {2560: "hazard_computer"}, prefs=prefs + PLAYED,
                    script=path))

    # "Show me the way": offered on the failure panel after a level's second failure in a row,
    # and from the pause panel; the ghost mid-route on a level of each mode, paid here in cash
    # (ghost.cash_price), which starts it at once.
    offer = os.path.join(tmp, "ghost_offer.txt")
    with open(offer, "w", encoding="utf-8") as f:
        f.write("screen 800 480\nwait_seconds 75\ntap Panel_failPrompt/reload_btn\n"
                "wait_seconds 75\n")
    runs.append(Run(["--mode", "1", "--level", "4"], {60 * 150 - 30: "ghost_offer"},
                    prefs=PLAYED, script=offer))
    ghost = os.path.join(tmp, "ghost.txt")
    with open(ghost, "w", encoding="utf-8") as f:
        f.write("screen 800 480\nwait_seconds 4\ntap pause_btn\nwait_seconds 1\n"
                "tap Panel_pausePrompt/ghost_btn\nwait_seconds 30\n")
    runs.append(Run(["--mode", "1", "--level", "4"], {60 * 4 + 40: "ghost_offer_pause"},
                    prefs=PLAYED, script=ghost))
    for mode, level in ((1, 4), (2, 4), (3, 5)):
        runs.append(Run(["--mode", str(mode), "--level", str(level), "--set",
                         "ghost.cash_price=100"], {60 * 16: f"ghost_mode{mode}"},
                        prefs=PLAYED + ["Total_cash=1000"], script=ghost))

    # One level of each mode, past its intro.
    for mode, level in ((1, 9), (2, 17), (3, 11)):
        runs.append(Run(["--mode", str(mode), "--level", str(level)],
                        {200: f"mode{mode}_level{level}"}, prefs=PLAYED))

    # Every tutorial card of mode 1's levels 1 to 3, each held up a second.
    hold = 60
    for level in (1, 2, 3):
        path, args, rest, prefs = replay(f"Mode1/tutorial_lvl{level}.txt")
        held = held_script(path, os.path.join(tmp, f"tutorial_lvl{level}.txt"), hold)
        report = sim(build, [*args, "--input", held])
        shots = {}
        for d in report["dumps"]:
            card = d["panels"][1] if len(d.get("panels", [])) > 1 else "none"
            if card.startswith("tut_"):
                shots[d["frame"]] = f"tutorial{level}_{card}"
        runs.append(Run(rest, shots, prefs=prefs + PLAYED,
                        script=held))
    return runs


def sized_script(script, out, w, h):
    """The script with its screen line (if any) set to W x H."""
    with open(script, encoding="utf-8-sig") as f:
        text = f.read()
    text = re.sub(r"(?m)^screen \d+ \d+", f"screen {w} {h}", text)
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)
    return out


def shoot(build, tmp, run, size, out_dir, server):
    label, w, h, insets = size
    work = tempfile.mkdtemp(dir=tmp)
    store = os.path.join(work, "prefs.sqlite")
    if run.store:
        shutil.copy(run.store, store)
    if run.prefs:
        sim(build, ["--scene", "demo", "--frames", "1",
                    *[a for p in run.prefs for a in ("--pref", p)]], store=store)
    args = [os.path.join(build, "quobblet"), "--width", str(w), "--height", str(h),
            "--prefs", store, *run.args]
    if insets:
        args += ["--safe-area", insets]
    if run.script:
        args += ["--replay", sized_script(run.script, os.path.join(work, "script.txt"), w, h)]
    for frame, name in sorted(run.shots.items()):
        args += ["--shot-at", str(frame), os.path.join(out_dir, label, name + ".png")]
    env = dict(os.environ, XDG_DATA_HOME=os.path.join(tmp, "data"),
               XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_CACHE_HOME=os.path.join(work, "cache"),
               LP_NUM_THREADS="2")
    cmd = ["xvfb-run", "-a", "-n", str(server), "-s", f"-screen 0 {w}x{h}x24", *args]
    proc = subprocess.run(cmd, capture_output=True, text=True, timeout=600, env=env)
    if proc.returncode != 0:
        return f"{label} {', '.join(run.shots.values())}: exit {proc.returncode}\n{proc.stderr[-2000:]}"
    return None


def shoot_all(args, tmp, port):
    """Plans the runs, takes them --jobs at a time, prints what became of them; the failures."""
    runs = plan(args.build, tmp, port)
    if args.only:
        runs = [r for r in runs if set(r.shots.values()) & set(args.only)]
    jobs = [(run, size) for size in SIZES for run in runs]
    # Each game looks for a free X display from a number of its own, so two never take one.
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        done = [pool.submit(shoot, args.build, tmp, run, size, args.out, 170 + 10 * i)
                for i, (run, size) in enumerate(jobs)]
        failures = [f.result() for f in done if f.result()]
    for failure in failures:
        print(failure, file=sys.stderr)
    shots = sum(len(r.shots) for r in runs) * len(SIZES)
    print(f"{shots} screenshots of {len(runs)} runs at {len(SIZES)} sizes in {args.out}"
          + (f"; {len(failures)} runs failed" if failures else ""))
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0] + " ...")
    parser.add_argument("out", metavar="OUT_DIR", help="made if missing; one folder per size")
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="the build folder")
    parser.add_argument("--jobs", type=int, default=3, help="games run at once (default 3)")
    parser.add_argument("--only", nargs="*", help="only the runs that take one of these screens")
    args = parser.parse_args()
    if not shutil.which("xvfb-run"):
        print("xvfb-run is not installed (package xvfb)", file=sys.stderr)
        return 1
    for label, *_ in SIZES:
        os.makedirs(os.path.join(args.out, label), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        server, port = start_ad_server(tmp)
        try:
            failures = shoot_all(args, tmp, port)
        finally:
            server.terminate()
            server.wait()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
