"""Whole races run headless through the real input path: touches on the HUD's buttons drive the
snowmobile over a track, and the JSON summary and the per-frame trace tell what happened."""

import csv
import json
import math
import os
import subprocess
import tempfile
import unittest

GAME = os.environ["WINTROVALE_BIN"]
FIXTURES = os.environ["WINTROVALE_E2E_FIXTURES"]


def race(track, frames=None, input_lines=None, timeout=300):
    """Runs one headless race; returns (summary, trace rows)."""
    with tempfile.TemporaryDirectory() as work:
        trace = os.path.join(work, "trace.csv")
        args = [GAME, "--headless", "--track", track, "--resources", FIXTURES, "--data-dir",
                os.path.join(work, "data"), "--trace", trace]
        if frames:
            args += ["--frames", str(frames)]
        if input_lines is not None:
            script = os.path.join(work, "player.input")
            with open(script, "w") as f:
                f.write("\n".join(input_lines) + "\n")
            args += ["--input", script]
        done = subprocess.run(args, capture_output=True, text=True, timeout=timeout, check=False)
        if done.returncode != 0:
            raise AssertionError(f"exit {done.returncode}: {done.stderr[-2000:]}")
        lines = [line for line in done.stdout.splitlines() if line.strip()]
        if len(lines) != 1:
            raise AssertionError(f"standard output must be one JSON line, got: {done.stdout!r}")
        with open(trace) as f:
            rows = list(csv.DictReader(f))
        return json.loads(lines[0]), rows


class HeadlessRaceTest(unittest.TestCase):
    def test_holding_gas_finishes_a_flat_track(self):
        # Gas pressed as soon as the race is on screen (frame 0 comes before the HUD exists) is held
        # back by the countdown and takes hold once it ends.
        summary, rows = race("9_0", input_lines=["1 gas down"])
        self.assertTrue(summary["finished"], summary)
        self.assertFalse(summary["crashed"], summary)
        # The clock starts when the countdown ends (2 s in) and the finish time is frozen then.
        self.assertGreater(summary["playerRaceDuration"], 1.0)
        self.assertLess(summary["playerRaceDuration"], summary["raceTime"] + 1e-3)
        self.assertEqual(len(rows), summary["frames"])
        finished_rows = [r for r in rows if r["finished"] == "1"]
        self.assertTrue(finished_rows)
        # The run goes on for 5 s after the finish, then stops.
        first_finished = int(finished_rows[0]["frame"])
        self.assertEqual(summary["frames"], first_finished + 1 + 300)
        self.assertGreater(float(rows[-1]["x"]), float(rows[0]["x"]) + 10000)

    def test_nothing_pressed_stands_still_on_the_start_platform(self):
        summary, rows = race("9_0", frames=900, input_lines=[])
        self.assertFalse(summary["finished"])
        self.assertFalse(summary["crashed"])
        self.assertEqual(summary["frames"], 900)
        # After falling onto the platform and settling, the snowmobile does not creep away.
        settled = rows[600:]
        xs = [float(r["x"]) for r in settled]
        self.assertLess(max(xs) - min(xs), 5.0)
        self.assertTrue(all(r["rearOnGround"] == "1" for r in settled))
        self.assertTrue(all(abs(float(r["vx"])) < 20 for r in settled))

    def test_leaning_back_over_a_kicker_lands_the_snowmobile_on_its_top(self):
        # Airborne and far over, the balance torque gets ten times its authority: held for half a
        # second it turns the snowmobile over before it comes down.
        summary, rows = race("9_2", input_lines=["130 gas down", "205 back down", "231 back up"])
        self.assertTrue(summary["crashed"], summary)
        self.assertFalse(summary["finished"])
        crashed = [r for r in rows if r["crashed"] == "1"]
        self.assertTrue(crashed)
        # On its top: the chassis is turned more than a quarter turn from upright.
        angle = float(crashed[0]["angle"])
        self.assertGreater(abs(math.remainder(angle, 2 * math.pi)), math.pi / 2)
        # After the crash the clock stops and the run ends 5 s later.
        self.assertEqual(summary["frames"], int(crashed[0]["frame"]) + 1 + 300)

    def test_a_missing_track_races_the_platforms_only(self):
        summary, _ = race("9_1", frames=120, input_lines=[])
        self.assertEqual(summary["frames"], 120)
        self.assertFalse(summary["crashed"])


if __name__ == "__main__":
    unittest.main()
