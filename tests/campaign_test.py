#!/usr/bin/env python3
"""The campaign tool's own logic: which replay a level takes, where its steps land in the journey,
how missing levels split the journey, and what its check calls a failure."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import campaign  # noqa: E402

WALK = "screen 800 480\nwait_seconds 2.2\ndown_world 3 9\nwait_seconds 2.8\nmove_world 7 6\n" \
       "wait_seconds 2\nup\n"


class CampaignScriptTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def replay(self, name, header, body=WALK, done_frame=600):
        path = os.path.join(self.tmp.name, name)
        with open(path, "w") as f:
            f.write(header + "\n" + body)
        r = campaign.Replay(path)
        r.done_frame = done_frame
        return r

    def test_a_level_takes_the_replay_its_store_fits(self):
        plain = self.replay("mode1_lvl1.txt", "# run: --mode 1 --level 1 --pref isTutorial=0\n"
                                              "# expect: outcome=completed stars=3")
        tutorial = self.replay("tutorial_lvl1.txt",
                               "# run: --mode 1 --level 1\n"
                               "# expect: outcome=completed stars=3 prefs.isTutorial=false")
        power = self.replay("mode1_lvl1_power.txt",
                            "# run: --mode 1 --level 1 --pref shieldPowerValue=1\n"
                            "# expect: outcome=completed stars=3")
        timeout = self.replay("timeout_lvl1.txt", "# run: --mode 1 --level 1\n"
                                                  "# expect: outcome=failed")
        follow = self.replay("two.txt", "# run: --mode 1 --level 1 --after-end 1\n"
                                        "# expect: outcome=completed stars=3")
        replays = [power, timeout, follow, tutorial, plain]
        cases = [
            ({"isTutorial": True, "shieldPowerValue": 0}, tutorial),
            ({"isTutorial": False, "shieldPowerValue": 0}, plain),  # its own name comes first
        ]
        for store, want in cases:
            self.assertIs(campaign.pick_replay(1, 1, store, replays), want, store)
        with self.assertRaisesRegex(campaign.JourneyError, r"Mode1/mode1_lvl2: no 3-star replay"):
            campaign.pick_replay(1, 2, {}, replays)

    def test_steps_land_on_the_frames_of_their_level(self):
        one = self.replay("mode1_lvl1.txt", "# expect: outcome=completed stars=3", done_frame=500)
        two = self.replay("mode1_lvl2.txt", "# expect: outcome=completed stars=3", done_frame=520)
        three = self.replay("mode1_lvl3.txt", "# expect: outcome=completed stars=3",
                            body=WALK + "wait_seconds 20\nmove_world 1 1\n", done_frame=540)
        four = self.replay("mode1_lvl4.txt", "# expect: outcome=completed stars=3", done_frame=560)
        defaults = {"isSelectionPrompt": True, "isTutorial": False, "isTutorial_level2": True,
                    "isTutorial_level3": False, "rateus": 0}
        levels = [(1, 1), (1, 2), (1, 3), (1, 4)]
        # Level 2 keeps the controls prompt away (a tutorial to come, say); level 1 shows it.
        asks = lambda mode, level, store: level != 2  # noqa: E731
        text, picked, starts, store = campaign.write_part({}, levels, [one, two, three, four],
                                                          defaults, asks)
        self.assertEqual(picked, [one, two, three, four])
        self.assertFalse(store["isSelectionPrompt"])
        frames, now = {}, 0
        for line in text.splitlines():
            if line.startswith("wait_frames"):
                now += int(line.split()[1])
            elif not line.startswith("#"):
                frames.setdefault(line, []).append(now)
        level1 = 2 + 60 + 60 + 450 + campaign.LEVEL_BUTTON_FRAMES
        level2 = level1 + 500 + campaign.NEXT_BUTTON_FRAMES
        level3 = level2 + 520 + campaign.NEXT_BUTTON_FRAMES
        level4 = level3 + 540 + campaign.NEXT_BUTTON_FRAMES
        self.assertEqual(starts, [level1, level2, level3, level4])
        self.assertEqual(frames["tap UI Root/level_panel/Scroll View/mode1/1"],
                         [level1 - campaign.LEVEL_BUTTON_FRAMES])
        # The controls prompt is answered once, in the first level's first frame.
        self.assertEqual(frames["tap Panel_selectControl/touch_btn"], [level1 + 1])
        # 2.2 s and 5 s into each level, as in its replay.
        self.assertEqual(frames["down_world 3 9"], [start + 132 for start in (level1, level2,
                                                                              level3, level4)])
        self.assertEqual(frames["move_world 7 6"], [start + 300 for start in (level1, level2,
                                                                              level3, level4)])
        # A step after the end panel had finished, where the replay's run had ended, is left out.
        self.assertNotIn("move_world 1 1", frames)
        self.assertEqual(frames["tap Panel_levelComplete/btns/nxt_btn"],
                         [level2 - campaign.NEXT_BUTTON_FRAMES, level3 - campaign.NEXT_BUTTON_FRAMES,
                          level4 - campaign.NEXT_BUTTON_FRAMES])
        # The rate-us panel after the third completion; the last level shipped goes home.
        self.assertEqual(frames["tap Panel_rate_us/rate_No_btn"], [level4 - 24])
        self.assertEqual(frames["tap Panel_levelComplete/btns/home_btn"], [level4 + 560])

    def test_a_mode_with_a_missing_level_ends_its_part(self):
        def ships(counts):
            return lambda mode, level: level <= counts[mode - 1]

        unlock = {m: {f"isLevelUnock{m}": "1" + ",0" * 17} for m in (2, 3)}
        m = lambda mode, n: [(mode, level) for level in range(1, n + 1)]  # noqa: E731
        cases = [
            ((18, 18, 18), [({}, m(1, 18) + m(2, 18) + m(3, 18))]),
            ((18, 4, 3), [({}, m(1, 18) + m(2, 4)), (unlock[3], m(3, 3))]),
            ((12, 4, 0), [({}, m(1, 12)), (unlock[2], m(2, 4))]),
            ((12, 0, 3), [({}, m(1, 12)), (unlock[3], m(3, 3))]),
        ]
        real = campaign.shipped
        self.addCleanup(setattr, campaign, "shipped", real)
        for counts, want in cases:
            campaign.shipped = ships(counts)
            self.assertEqual(campaign.plan(), want, counts)

    def test_the_check_names_what_the_campaign_did_not_earn(self):
        levels = [(1, 1), (1, 2), (1, 3), (1, 4)]
        report = {
            "script_finished": True,
            "levels": [{"mode": 1, "level": n, "outcome": "completed", "stars": 3,
                        "start_frame": 100 * n} for n in (1, 2, 3, 4)],
            "prefs": {"isLevelUnock1": [True] * 5 + [False] * 13,
                      "NoOfStars_1": [3, 3, 3, 3] + [0] * 14, "Total_Stars": 12,
                      "isTutorialCompleted": True, "freeze_power_count": 2},
            "game_services": {"signed_in": True, "unlocked": [
                "achievement_use_freeze_power_in_game_once", "achievement_get_10_stars",
                "achievement_complete_tutorial"]},
        }
        starts = [100, 200, 300, 400]
        self.assertEqual(campaign.check_part(report, levels, starts), [])
        report["levels"][2].update(stars=2)
        report["levels"][3].update(start_frame=401)
        report["prefs"]["NoOfStars_1"][2] = 2
        report["prefs"]["Total_Stars"] = 11
        report["prefs"]["isLevelUnock1"][4] = False
        report["game_services"]["unlocked"].remove("achievement_complete_tutorial")
        problems = "\n".join(campaign.check_part(report, levels, starts))
        for want in ("Mode1/mode1_lvl3: completed with 2 stars", "mode 1 level 5 is not unlocked",
                     "mode 1 level 3: [2] stars saved", "Total_Stars is 11, not 12",
                     "achievement_complete_tutorial",
                     "Mode1/mode1_lvl4 started after 401 frames, its moves are timed for 400"):
            self.assertIn(want, problems)


if __name__ == "__main__":
    unittest.main()
