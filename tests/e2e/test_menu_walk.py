"""The game opens on its main menu, and taps alone lead through the area and track selection into a
race, back to the main menu and through its options; the JSON summary names the screen and the race
selection."""

import json
import os
import plistlib
import subprocess
import tempfile
import unittest

GAME = os.environ["WINTROVALE_BIN"]
FIXTURES = os.environ["WINTROVALE_E2E_FIXTURES"]
WALK = os.path.join(FIXTURES, "menu-walk.input")


def run(frames, input_file=None, extra=(), options=None):
    """One headless run without --track in a data folder of its own; returns the summary. With
    `options` (a dict), the options file the run leaves is read into it."""
    with tempfile.TemporaryDirectory() as work:
        args = [GAME, "--headless", "--frames", str(frames), "--data-dir", os.path.join(work, "data"), *extra]
        if input_file:
            args += ["--input", input_file]
        done = subprocess.run(args, capture_output=True, text=True, timeout=300, check=False)
        if done.returncode != 0:
            raise AssertionError(f"exit {done.returncode}: {done.stderr[-2000:]}")
        if options is not None:
            with open(os.path.join(work, "data", "optionsConfig.plist"), "rb") as f:
                options.update(plistlib.load(f))
        lines = [line for line in done.stdout.splitlines() if line.strip()]
        if len(lines) != 1:
            raise AssertionError(f"standard output must be one JSON line, got: {done.stdout!r}")
        return json.loads(lines[0]), done.stderr


class MenuWalkTest(unittest.TestCase):
    def test_without_a_track_the_game_opens_on_the_main_menu(self):
        summary, _ = run(30)
        self.assertEqual(summary["scene"], "MainMenu")
        self.assertEqual((summary["terrain"], summary["track"]), (0, 0))
        self.assertFalse(summary["finished"])

    def test_taps_lead_from_the_main_menu_into_a_race_on_1_0_and_back(self):
        # Each step well after the 0.15 s cross-fade of the tap before it.
        steps = [
            (30, "SelectTerrainScene", 0),
            (60, "SelectLevelScene", 1),
            (150, "GamePlayScene", 1),
            (300, "MainMenu", 1),
        ]
        for frames, scene, terrain in steps:
            with self.subTest(frames=frames):
                summary, _ = run(frames, WALK)
                self.assertEqual(summary["scene"], scene, summary)
                self.assertEqual((summary["terrain"], summary["track"]), (terrain, 0), summary)

    def test_the_main_menus_options_open_take_a_dragged_slider_and_close_saving_it(self):
        # Open at 260, dragged by 285, closed by the exit button at 300.
        dragging = {}
        summary, _ = run(282, WALK, options=dragging)
        self.assertEqual(summary["scene"], "MainMenu", summary)
        closed = {}
        summary, _ = run(330, WALK, options=closed)
        self.assertEqual(summary["scene"], "MainMenu", summary)
        # Only the exit button saves, with two decimals; the knob went right of the middle.
        self.assertNotEqual(dragging.get("kOptionsSoundEffectGain"), closed["kOptionsSoundEffectGain"])
        gain = closed["kOptionsSoundEffectGain"]
        self.assertRegex(gain, r"^\d\.\d\d$")
        self.assertGreater(float(gain), 0.6)
        self.assertEqual(closed["kTouchControlEnabled"], "1")

    def test_a_track_on_the_command_line_still_goes_straight_into_its_race(self):
        summary, _ = run(30, extra=("--track", "0_3"))
        self.assertEqual(summary["scene"], "GamePlayScene")
        self.assertEqual((summary["terrain"], summary["track"]), (0, 3))

    def test_taps_on_locked_tracks_and_during_cross_fades_change_nothing(self):
        with tempfile.TemporaryDirectory() as work:
            script = os.path.join(work, "taps.input")
            with open(script, "w") as f:
                # Play twice (the second one during the cross-fade), the first area, then the locked
                # second track (and the back key twice during the cross-fade of another try).
                f.write("10 tap 1198 144\n12 tap 1198 144\n40 tap 200 360\n70 tap 476 277\n"
                        "100 backkey\n102 backkey\n")
            summary, _ = run(95, script)
            self.assertEqual(summary["scene"], "SelectLevelScene", summary)
            self.assertEqual((summary["terrain"], summary["track"]), (0, 0), summary)
            summary, _ = run(140, script)
            self.assertEqual(summary["scene"], "SelectTerrainScene", summary)


if __name__ == "__main__":
    unittest.main()
