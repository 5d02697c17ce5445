"""The game played with the keyboard alone, through the window's own key table: arrows and Enter walk
the menus into a race, the arrows drive, Escape pauses, Enter presses the race menu's focused
button, and R restarts the race."""

import csv
import json
import os
import subprocess
import tempfile
import unittest

GAME = os.environ["WINTROVALE_BIN"]
FIXTURES = os.environ["WINTROVALE_E2E_FIXTURES"]


def press(frame, key):
    """A key pressed and let go on one frame."""
    return [f"{frame} key {key} down", f"{frame} key {key} up"]


def play(lines, frames, extra=()):
    """One headless run with the input `lines`; returns (summary, trace rows)."""
    with tempfile.TemporaryDirectory() as work:
        script = os.path.join(work, "keys.input")
        with open(script, "w") as f:
            f.write("\n".join(lines) + "\n")
        trace = os.path.join(work, "trace.csv")
        args = [GAME, "--headless", "--frames", str(frames), "--data-dir", os.path.join(work, "data"), "--input",
                script, "--trace", trace, *extra]
        done = subprocess.run(args, capture_output=True, text=True, timeout=300, check=False)
        if done.returncode != 0:
            raise AssertionError(f"exit {done.returncode}: {done.stderr[-2000:]}")
        lines = [line for line in done.stdout.splitlines() if line.strip()]
        if len(lines) != 1:
            raise AssertionError(f"standard output must be one JSON line, got: {done.stdout!r}")
        with open(trace) as f:
            return json.loads(lines[0]), list(csv.DictReader(f))


def x_at(rows, frame):
    return float(rows[frame]["x"])


class KeysOnlyTest(unittest.TestCase):
    # From the main menu: Down brings the focus in on the topmost button (play), Return presses it;
    # on the areas Right comes in on the leftmost, goes on to the second and Left back to the first
    # (Canterbury, whose first track is long enough not to end during the test); on the tracks Right
    # comes in on the first track and Space starts it. Each step well after the cross-fade of the
    # one before.
    WALK = (press(10, "Down") + press(12, "Return") + press(40, "Right") + press(42, "Right") + press(43, "Left") +
            press(44, "Return") + press(70, "Right") + press(72, "Space"))

    def test_arrows_and_enter_lead_from_the_main_menu_into_a_race(self):
        steps = [(11, "MainMenu", 0), (30, "SelectTerrainScene", 0), (60, "SelectLevelScene", 0),
                 (100, "GamePlayScene", 0)]
        for frames, scene, terrain in steps:
            with self.subTest(frames=frames):
                summary, _ = play(self.WALK, frames)
                self.assertEqual(summary["scene"], scene, summary)
                self.assertEqual((summary["terrain"], summary["track"]), (terrain, 0), summary)
        # Without the step back to the left the second area is the one chosen.
        summary, _ = play([line for line in self.WALK if not line.startswith("43 ")], 60)
        self.assertEqual((summary["scene"], summary["terrain"]), ("SelectLevelScene", 1), summary)

    def test_a_race_driven_paused_resumed_and_restarted_with_keys_alone(self):
        # Gas held from before the race is on screen (Right goes down during the cross-fade into
        # it: it waits for the race, and the countdown holds it back until the start); Escape
        # pauses at 330; Left comes in on the race menu's
        # rightmost button, continue, and Return presses it at 362; R restarts the race at 420.
        lines = (self.WALK + ["74 key Right down"] + press(330, "Escape") + press(360, "Left") +
                 press(362, "Return") + press(420, "R"))
        summary, rows = play(lines, 460)
        self.assertEqual(summary["scene"], "GamePlayScene", summary)
        self.assertEqual((summary["terrain"], summary["track"]), (0, 0), summary)
        self.assertEqual(rows[400]["finished"], "0")
        start = x_at(rows, 120)
        self.assertGreater(x_at(rows, 330), start + 100, "the held Right drove it off")
        self.assertEqual(x_at(rows, 340), x_at(rows, 359), "Escape paused the race")
        self.assertGreater(x_at(rows, 400), x_at(rows, 359) + 100, "continue went on with the gas still held")
        self.assertLess(abs(x_at(rows, 459) - start), 100, "R put a new race at the start")

    def test_r_on_the_paused_race_menu_restarts_too(self):
        lines = ["1 key Right down"] + press(200, "Escape") + press(230, "R")
        _, paused = play(lines[:3], 260, ("--track", "9_0", "--resources", FIXTURES))
        _, redone = play(lines, 260, ("--track", "9_0", "--resources", FIXTURES))
        start = x_at(redone, 0)
        self.assertGreater(x_at(paused, 259), start + 100)
        self.assertEqual(x_at(paused, 259), x_at(paused, 220), "only paused without R")
        self.assertLess(abs(x_at(redone, 259) - start), 100)

    def test_gas_held_through_a_restart_drives_the_new_race_too(self):
        # R with Right held, and the script's own gas held through a tap on the paused race menu's
        # redo button (at (370, 125) points from the top-left corner).
        cases = [("R", ["1 key Right down"] + press(200, "R")),
                 ("redo", ["1 gas down", "200 backkey", "210 tap 370 125"])]
        for what, lines in cases:
            with self.subTest(what):
                _, rows = play(lines, 530, ("--track", "9_0", "--resources", FIXTURES))
                start = x_at(rows, 0)
                self.assertGreater(x_at(rows, 199), start + 100)
                self.assertLess(abs(x_at(rows, 300) - start), 100, "a new race, counting down")
                self.assertGreater(x_at(rows, 529), start + 100, "the gas still held drives it once it starts")

    def test_keys_the_game_does_not_know_are_refused_with_the_line(self):
        with tempfile.TemporaryDirectory() as work:
            script = os.path.join(work, "bad.input")
            with open(script, "w") as f:
                f.write("5 key Return down\n6 key NoSuchKey down\n")
            done = subprocess.run([GAME, "--headless", "--frames", "10", "--data-dir", os.path.join(work, "data"),
                                   "--input", script], capture_output=True, text=True, timeout=60, check=False)
            self.assertNotEqual(done.returncode, 0)
            self.assertIn("input line 2", done.stderr)
            self.assertEqual(done.stdout, "")


if __name__ == "__main__":
    unittest.main()
