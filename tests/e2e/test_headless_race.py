"""Whole races run headless through the real input path: touches on the HUD's buttons drive the
snowmobile over a track, and the JSON summary and the per-frame trace tell what happened."""

import csv
import json
import math
import os
import shutil
import subprocess
import struct
import tempfile
import unittest
import wave

GAME = os.environ["WINTROVALE_BIN"]
FIXTURES = os.environ["WINTROVALE_E2E_FIXTURES"]
# Where the build put the sounds and songs it made; empty when it makes none.
GENERATED = os.environ.get("WINTROVALE_GENERATED_DIR", "")


def race(track, frames=None, input_lines=None, timeout=300, data_dir=None):
    """Runs one headless race (in its own data folder unless given one); returns (summary, trace rows)."""
    with tempfile.TemporaryDirectory() as work:
        trace = os.path.join(work, "trace.csv")
        args = [GAME, "--headless", "--track", track, "--resources", FIXTURES, "--data-dir",
                data_dir or os.path.join(work, "data"), "--trace", trace]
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
    def test_the_back_key_pauses_and_a_tap_on_redo_restarts_the_race(self):
        # The race menu's redo button sits at (370, 125) points from the top-left corner of the
        # default 1280 x 720 window.
        drive = ["130 gas down", "300 gas up", "300 backkey"]
        _, paused = race("9_0", frames=400, input_lines=drive)
        start_x = float(paused[0]["x"])
        self.assertGreater(float(paused[299]["x"]), start_x + 100, "the gas drove it off")
        self.assertEqual(paused[-1]["x"], paused[310]["x"], "the back key paused the race")
        _, redone = race("9_0", frames=400, input_lines=drive + ["330 tap 370 125"])
        self.assertLess(abs(float(redone[-1]["x"]) - start_x), 50, "the new race stands at the start")

    def test_a_press_on_frame_0_waits_for_the_race_and_drives(self):
        # Frame 0 comes before the race is on screen: the press is held until it is, as a key held
        # down in the window would be, and from then on it is the same as one on frame 1.
        _, early = race("9_0", frames=300, input_lines=["0 gas down"])
        _, first = race("9_0", frames=300, input_lines=["1 gas down"])
        _, still = race("9_0", frames=300, input_lines=[])
        self.assertGreater(float(early[-1]["x"]), float(still[-1]["x"]) + 100, "the vehicle moves")
        self.assertEqual([r["x"] for r in early], [r["x"] for r in first])

    def test_holding_gas_finishes_a_flat_track(self):
        # Gas pressed as soon as the race is on screen (frame 0 comes before the HUD exists) is held
        # back by the countdown and takes hold once it ends.
        summary, rows = race("9_0", input_lines=["1 gas down"])
        self.assertTrue(summary["finished"], summary)
        self.assertFalse(summary["crashed"], summary)
        self.assertFalse(summary["ejected"], summary)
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

    def test_a_finished_run_comes_back_as_an_opponent_in_the_next_race(self):
        with tempfile.TemporaryDirectory() as data:
            first, _ = race("9_0", input_lines=["1 gas down"], data_dir=data)
            self.assertTrue(first["finished"], first)
            self.assertEqual(first["opponents"], [
                {"name": "Black Computer", "samples": 0, "recordedFinishTime": 3000, "finished": False},
                {"name": "Red Computer", "samples": 0, "recordedFinishTime": 3000, "finished": False}])
            # The first save after the program starts tries the red slot first.
            self.assertEqual(sorted(n for n in os.listdir(data) if n.startswith("computer")), ["computer_1_9_0"])
            recorded = os.path.getsize(os.path.join(data, "computer_1_9_0"))
            self.assertEqual(recorded % 60, 0)

            second, _ = race("9_0", input_lines=["1 gas down"], data_dir=data)
            black, red = second["opponents"]
            self.assertEqual((black["name"], black["samples"], black["recordedFinishTime"], black["finished"]),
                             ("Black Computer", 0, 3000, False))
            self.assertEqual(red["name"], "Red Computer")
            self.assertEqual(red["samples"], recorded // 60)
            # The run crossed the line in the pose recorded just before the frame the finish was seen.
            self.assertAlmostEqual(red["recordedFinishTime"], first["playerRaceDuration"], delta=2 / 60)
            self.assertTrue(red["finished"])
            # The same time does not beat the red run; the empty black slot takes it.
            self.assertEqual(sorted(n for n in os.listdir(data) if n.startswith("computer")),
                             ["computer_0_9_0", "computer_1_9_0"])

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

    def test_the_crash_throws_the_bear_off_and_the_trace_follows_its_torso(self):
        # Gas held over the kicker of 9_2 lands the snowmobile on its top (see the fixtures' README).
        with open(os.path.join(FIXTURES, "hold-gas.input")) as f:
            script = f.read().splitlines()
        summary, rows = race("9_2", input_lines=script)
        self.assertTrue(summary["crashed"], summary)
        self.assertTrue(summary["ejected"], summary)
        crash = next(i for i, r in enumerate(rows) if r["crashed"] == "1")
        # Until the crash the torso columns are the chassis's own.
        for r in rows[:crash]:
            self.assertEqual((r["torsoX"], r["torsoY"]), (r["x"], r["y"]), r["frame"])

        def apart(r):
            return math.hypot(float(r["torsoX"]) - float(r["x"]), float(r["torsoY"]) - float(r["y"]))

        # Thrown from 100 above the chassis (or 120 behind it), then away from the wreck.
        self.assertLess(apart(rows[crash]), 400)
        self.assertGreater(max(apart(r) for r in rows[crash:]), 1000)
        # The torso goes its own way to the end of the run, and every value of it is a number.
        torso_path = sum(math.hypot(float(b["torsoX"]) - float(a["torsoX"]), float(b["torsoY"]) - float(a["torsoY"]))
                         for a, b in zip(rows[crash:], rows[crash + 1:]))
        self.assertGreater(torso_path, 1000)
        self.assertTrue(all(math.isfinite(float(r["torsoX"])) and math.isfinite(float(r["torsoY"]))
                            for r in rows[crash:]))

    def test_a_missing_track_races_the_platforms_only(self):
        summary, _ = race("9_1", frames=120, input_lines=[])
        self.assertEqual(summary["frames"], 120)
        self.assertFalse(summary["crashed"])

    def test_a_trace_that_cannot_be_written_fails_the_run_and_says_so(self):
        # A few frames fit in the stream's buffer and only fail when it is closed; many fail mid-run.
        for frames in (2, 600):
            with self.subTest(frames=frames), tempfile.TemporaryDirectory() as work:
                args = [GAME, "--headless", "--track", "9_0", "--resources", FIXTURES, "--data-dir",
                        os.path.join(work, "data"), "--frames", str(frames), "--trace", "/dev/full"]
                done = subprocess.run(args, capture_output=True, text=True, timeout=300, check=False)
                self.assertEqual(done.returncode, 1, done.stderr[-2000:])
                self.assertIn("the trace /dev/full is incomplete", done.stderr)
                self.assertEqual(done.stderr.count("/dev/full"), 1, done.stderr)
                # The summary still tells how the run went.
                lines = [line for line in done.stdout.splitlines() if line.strip()]
                self.assertEqual(len(lines), 1, done.stdout)
                self.assertEqual(json.loads(lines[0])["frames"], frames)


OPTIONS_PLIST = """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>kOptionsSoundEffectGain</key><string>{effects}</string>
<key>kOptionsMusicGain</key><string>{music}</string>
<key>kOptionsTiltSensitivity</key><string>0.50</string>
<key>kTouchControlEnabled</key><string>1</string>
</dict></plist>
"""


def recorded_race(track, frames, input_lines, effects_gain, music_gain, resources=FIXTURES, trace=None):
    """Runs a headless race with --audio-out and the given option gains; returns (rate, left samples).
    With `trace`, the per-frame trace is written there."""
    with tempfile.TemporaryDirectory() as work:
        data = os.path.join(work, "data")
        os.makedirs(data)
        with open(os.path.join(data, "optionsConfig.plist"), "w") as f:
            f.write(OPTIONS_PLIST.format(effects=effects_gain, music=music_gain))
        script = os.path.join(work, "player.input")
        with open(script, "w") as f:
            f.write("\n".join(input_lines) + "\n")
        recording = os.path.join(work, "race.wav")
        args = [GAME, "--headless", "--track", track, "--resources", resources, "--data-dir", data,
                "--frames", str(frames), "--input", script, "--audio-out", recording]
        if trace:
            args += ["--trace", trace]
        done = subprocess.run(args, capture_output=True, text=True, timeout=300, check=False)
        if done.returncode != 0:
            raise AssertionError(f"exit {done.returncode}: {done.stderr[-2000:]}")
        with wave.open(recording) as w:
            if (w.getnchannels(), w.getsampwidth()) != (2, 2):
                raise AssertionError(f"not 16-bit stereo: {w.getparams()}")
            rate, count = w.getframerate(), w.getnframes()
            samples = struct.unpack(f"<{2 * count}h", w.readframes(count))
        return rate, [s / 32768.0 for s in samples[0::2]]


def amplitude(samples, rate, frequency, start, seconds):
    """The amplitude of one frequency in a stretch of the samples (Goertzel)."""
    stretch = samples[int(start * rate):int((start + seconds) * rate)]
    k = 2 * math.cos(2 * math.pi * frequency / rate)
    s1 = s2 = 0.0
    for x in stretch:
        s1, s2 = x + k * s1 - s2, s1
    return 2 * math.sqrt(max(s1 * s1 + s2 * s2 - k * s1 * s2, 0.0)) / max(len(stretch), 1)


def rms(samples, rate, start, seconds):
    stretch = samples[int(start * rate):int((start + seconds) * rate)]
    return math.sqrt(sum(x * x for x in stretch) / max(len(stretch), 1))


@unittest.skipUnless(GENERATED and all(os.path.exists(os.path.join(GENERATED, name))
                                       for name in ("C5.wav", "motor2.wav", "race17.mp3")),
                     "the build generated no sounds (WINTROVALE_GENERATE_ASSETS=OFF)")
class HeadlessRaceAudioTest(unittest.TestCase):
    FRAMES = 420  # 7 s: the countdown (2 s) and 5 s of riding

    def test_the_recording_has_one_frame_of_sound_per_frame(self):
        rate, left = recorded_race("9_0", self.FRAMES, ["1 gas down"], "1", "1")
        self.assertEqual(len(left), self.FRAMES * rate // 60)

    def test_effects_alone_are_the_countdown_beeps_and_a_rising_engine_note(self):
        # At an effect gain where the desktop's limiter leaves the engine and the beeps alone.
        rate, left = recorded_race("9_0", self.FRAMES, ["1 gas down"], "0.3", "0")
        # "C5.wav" at pitch 0.6 for each light, every 0.4 s, then at 1.2 for the start. Each beep
        # starts well above the tail of the one before it.
        tick, go = 523.25 * 0.6, 523.25 * 1.2
        self.assertLess(amplitude(left, rate, tick, 0.2, 0.15), 0.005)
        for start in (0.4, 0.8, 1.2, 1.6):
            with self.subTest(tick=start):
                self.assertGreater(amplitude(left, rate, tick, start, 0.05),
                                   2 * amplitude(left, rate, tick, start - 0.05, 0.05))
        self.assertGreater(amplitude(left, rate, go, 2.0, 0.05), 5 * amplitude(left, rate, go, 1.95, 0.05))

        # The engine loop fires 60 times a second at pitch 1: idling at pitch 0.5 to 0.7 during the
        # countdown, at the top pitch of 1.5 a second after the gas takes hold.
        def engine_note(start):
            return max(range(25, 131), key=lambda f: amplitude(left, rate, f, start, 0.5))
        self.assertLess(engine_note(1.0), 50)
        self.assertGreater(engine_note(3.0), 80)
        # The note itself, which the beeps (played slowly, they overlap) leave alone, is louder at speed.
        self.assertGreater(amplitude(left, rate, engine_note(3.0), 3.0, 0.5),
                           2 * amplitude(left, rate, engine_note(1.0), 1.0, 0.5))

    def test_music_alone_plays_without_the_beeps(self):
        rate, left = recorded_race("9_0", self.FRAMES, ["1 gas down"], "0", "1")
        for start in (0.5, 2.5, 6.0):
            with self.subTest(second=start):
                self.assertGreater(rms(left, rate, start, 0.5), 0.005)
        # The songs have notes near the beep's pitch too, but far softer than a beep (0.1 and more).
        tick = 523.25 * 0.6
        self.assertLess(amplitude(left, rate, tick, 0.4, 0.1), 0.03)

    def test_a_crash_run_records_the_crash_sound(self):
        # The kicker run twice, the second time with the crash sounds made silent: the recordings are
        # the same up to the crash, and what differs after it is the crash sound. Were the sound's
        # spacing measured on the wall clock, a headless race would never get past it.
        with open(os.path.join(FIXTURES, "hold-gas.input")) as f:
            lines = f.read().splitlines()
        with tempfile.TemporaryDirectory() as quiet:
            # A copy of the track: a link would lead out of the resource folder, which the game refuses.
            shutil.copy(os.path.join(FIXTURES, "9_2"), quiet)
            for name in ("bikeCrash1.wav", "bikeCrash3.wav", "bikeCrash4.wav"):
                with wave.open(os.path.join(quiet, name), "wb") as w:
                    w.setnchannels(1)
                    w.setsampwidth(2)
                    w.setframerate(44100)
                    w.writeframes(b"\0\0" * 22050)
            trace = os.path.join(quiet, "trace.csv")
            rate, heard = recorded_race("9_2", 600, lines, "1", "0", trace=trace)
            with open(trace) as f:
                crash_frame = next(int(row["frame"]) for row in csv.DictReader(f) if row["crashed"] == "1")
            _, silenced = recorded_race("9_2", 600, lines, "1", "0", resources=quiet)
        self.assertEqual(len(heard), len(silenced))
        first = next((i for i, (a, b) in enumerate(zip(heard, silenced)) if a != b), None)
        self.assertIsNotNone(first, "no crash sound in the recording")
        self.assertLess(abs(first / rate - crash_frame / 60), 0.1,
                        f"heard at {first / rate:.2f} s, crashed at {crash_frame / 60:.2f} s")
        difference = [a - b for a, b in zip(heard, silenced)]
        self.assertGreater(rms(difference, rate, first / rate, 1.0), 0.05, "the crash is loud")

    def test_with_both_gains_at_zero_the_race_is_silent(self):
        _, left = recorded_race("9_0", 120, [], "0", "0")
        self.assertEqual(max(abs(x) for x in left), 0.0)


if __name__ == "__main__":
    unittest.main()
