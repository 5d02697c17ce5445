"""The desktop game's benchmark mode: an uncapped race drawn offscreen that prints the frame cost as
one JSON line."""

import json
import os
import subprocess
import tempfile
import unittest

GAME = os.environ["WINTROVALE_BIN"]
FIXTURES = os.environ["WINTROVALE_E2E_FIXTURES"]


def benchmark(*extra):
    """Runs the benchmark mode offscreen (no display); returns the exit status and standard output."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    with tempfile.TemporaryDirectory() as work:
        args = [GAME, "--benchmark", "--track", "9_0", "--resources", FIXTURES, "--data-dir",
                os.path.join(work, "data"), *extra]
        done = subprocess.run(args, capture_output=True, text=True, timeout=300, check=False, env=env)
        return done.returncode, done.stdout, done.stderr


class BenchmarkModeTest(unittest.TestCase):
    def test_prints_one_json_line_with_the_frame_cost_and_draw_calls(self):
        status, out, err = benchmark("--frames", "90", "--window", "320x240")
        self.assertEqual(status, 0, err[-2000:])
        lines = [line for line in out.splitlines() if line.strip()]
        self.assertEqual(len(lines), 1, f"standard output must be one JSON line, got: {out!r}")
        figures = json.loads(lines[0])
        self.assertEqual(sorted(figures), sorted([
            "frames", "seconds", "msPerFrame", "drawCallsPerFrame", "cpuMsPerFrame", "frameMsP50", "frameMsP95",
            "frameMsP99", "timedFrames", "startupMs", "partsMethod", "partFrames", "parts"]))
        self.assertEqual(figures["frames"], 90)
        self.assertGreater(figures["seconds"], 0)
        # The race scene is drawn: its world, background and HUD take several draw calls a frame.
        self.assertGreater(figures["drawCallsPerFrame"], 3)

        # Frames are timed, or taken apart part by part (with glFinish only some are, and those are
        # left out of the frame cost); the timed ones cost no more than all of them took.
        self.assertIn(figures["partsMethod"], ("timerQuery", "glFinish"))
        taken_apart = figures["partFrames"] if figures["partsMethod"] == "glFinish" else 0
        self.assertEqual(figures["timedFrames"] + taken_apart, 90)
        self.assertGreater(figures["partFrames"], 0)
        self.assertGreater(figures["msPerFrame"], 0)
        self.assertLessEqual(figures["msPerFrame"] * figures["timedFrames"], figures["seconds"] * 1000 + 1e-3)
        self.assertLessEqual(figures["frameMsP50"], figures["frameMsP95"])
        self.assertLessEqual(figures["frameMsP95"], figures["frameMsP99"])
        self.assertGreater(figures["cpuMsPerFrame"], 0)
        self.assertGreater(figures["startupMs"], 0)

        parts = figures["parts"]
        self.assertEqual(sorted(parts), sorted(["physicsAndLogic", "parallax", "trackMesh", "spritesAndBatches",
                                                "hud", "rest"]))
        # Every part of a race frame is on screen from the first frames on.
        for name in ("physicsAndLogic", "parallax", "trackMesh", "spritesAndBatches", "hud"):
            self.assertGreater(parts[name], 0, name)
        self.assertGreaterEqual(parts["rest"], 0)

if __name__ == "__main__":
    unittest.main()
