"""The autopilot rides whole races headless: every track the game ships and a few small tracks it
was never tuned on, each to the finish without a crash, pressing the HUD's buttons like a player."""

import json
import os
import re
import subprocess
import tempfile
import unittest

GAME = os.environ["WINTROVALE_BIN"]
# The game's own level scripts, and the autopilot's unseen tracks.
ASSETS = os.environ["WINTROVALE_ASSETS_DIR"]
UNSEEN = os.environ["WINTROVALE_AUTOPILOT_FIXTURES"]
HOLD_GAS = os.path.join(os.environ["WINTROVALE_E2E_FIXTURES"], "hold-gas.input")

TRACK_NAME = re.compile(r"^\d+_\d+$")


def level_scripts(folder):
    """The level scripts in a folder: files named AREA_TRACK, in area and track order."""
    names = [name for name in os.listdir(folder) if TRACK_NAME.match(name)]
    return sorted(names, key=lambda name: tuple(int(part) for part in name.split("_")))


TILT_OPTIONS = """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>kOptionsSoundEffectGain</key><string>1.00</string>
<key>kOptionsMusicGain</key><string>1.00</string>
<key>kOptionsTiltSensitivity</key><string>0.50</string>
<key>kTouchControlEnabled</key><string>0</string>
</dict></plist>
"""


def race(track, resources, *player, options=None, log=None):
    """One headless race in a fresh data folder (with an options file, if given); returns its JSON
    summary, and puts what it logged into the list `log`, if given."""
    with tempfile.TemporaryDirectory() as work:
        data = os.path.join(work, "data")
        if options is not None:
            os.makedirs(data)
            with open(os.path.join(data, "optionsConfig.plist"), "w") as f:
                f.write(options)
        args = [GAME, "--headless", "--track", track, "--resources", resources, "--data-dir", data, *player]
        done = subprocess.run(args, capture_output=True, text=True, timeout=300, check=False)
        if done.returncode != 0:
            raise AssertionError(f"{track}: exit {done.returncode}: {done.stderr[-2000:]}")
        lines = [line for line in done.stdout.splitlines() if line.strip()]
        if len(lines) != 1:
            raise AssertionError(f"{track}: standard output must be one JSON line, got: {done.stdout!r}")
        if log is not None:
            log.extend(done.stderr.splitlines())
        return json.loads(lines[0])


class AutopilotRaceTest(unittest.TestCase):
    def assert_finishes(self, track, resources):
        summary = race(track, resources, "--autopilot")
        area, number = (int(part) for part in track.split("_"))
        self.assertEqual((summary["scene"], summary["terrain"], summary["track"]), ("GamePlayScene", area, number))
        self.assertTrue(summary["finished"], summary)
        self.assertFalse(summary["crashed"], summary)
        self.assertFalse(summary["ejected"], summary)
        # The race clock ran: the countdown ended and the autopilot drove from the start line.
        self.assertGreater(summary["playerRaceDuration"], 0, summary)
        self.assertLess(summary["playerRaceDuration"], 3000, summary)

    def test_every_shipped_track_is_finished(self):
        tracks = level_scripts(ASSETS)
        # Three areas of ten tracks each, none missing and no stray one.
        self.assertEqual(tracks, [f"{area}_{number}" for area in range(3) for number in range(10)])
        for track in tracks:
            with self.subTest(track=track):
                self.assert_finishes(track, ASSETS)

    def test_tracks_it_has_never_seen_are_finished(self):
        tracks = level_scripts(UNSEEN)
        self.assertGreaterEqual(len(tracks), 4)
        for track in tracks:
            with self.subTest(track=track):
                self.assert_finishes(track, UNSEEN)

    def test_it_finishes_where_the_gas_alone_crashes(self):
        # 8_4: a cliff the gas alone lands on the top after; 8_5: a climb it flips back on.
        for track in ("8_4", "8_5"):
            with self.subTest(track=track):
                held = race(track, UNSEEN, "--input", HOLD_GAS)
                self.assertTrue(held["crashed"], held)
                self.assertFalse(held["finished"], held)
                self.assert_finishes(track, UNSEEN)

    def test_with_balance_by_tilt_it_says_so_once_and_rides_with_the_pedals(self):
        log = []
        summary = race("0_0", ASSETS, "--autopilot", options=TILT_OPTIONS, log=log)
        said = [line for line in log if line.startswith("autopilot:")]
        self.assertEqual(len(said), 1, log[-20:])
        self.assertIn("tilt", said[0])
        self.assertTrue(summary["finished"], summary)
        self.assertFalse(summary["crashed"], summary)

    def test_it_is_not_given_together_with_an_input_script(self):
        done = subprocess.run([GAME, "--headless", "--track", "0_0", "--autopilot", "--input", HOLD_GAS],
                              capture_output=True, text=True, timeout=60, check=False)
        self.assertEqual(done.returncode, 2)
        self.assertIn("--autopilot and --input", done.stderr)
        self.assertEqual(done.stdout, "")


if __name__ == "__main__":
    unittest.main()
