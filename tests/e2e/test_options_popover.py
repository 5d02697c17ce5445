"""The options popover in a headless race, driven like a player: the back key pauses, a tap on the
race menu's settings button opens the popover, a finger drags the effect-volume knob, and the exit
button (or the back key) closes it. The options file in the data folder tells what was kept."""

import os
import plistlib
import subprocess
import tempfile
import unittest

GAME = os.environ["WINTROVALE_BIN"]
FIXTURES = os.environ["WINTROVALE_E2E_FIXTURES"]

# The default window is 1280 x 720 points and the generated panel picture 240 points wide, so the
# popover's unit is 0.5 * 1280 / 240 points. All points below count from the top-left corner.
WIDTH, HEIGHT = 1280, 720
UNIT = 0.5 * WIDTH / 240
SLIDER_MIN_X = 40 * UNIT
SLIDER_RANGE = 200 * UNIT
TOP = 0.78125 * HEIGHT
EFFECT_BAR_Y = HEIGHT - (TOP - 30 * UNIT)
EXIT = (WIDTH - 25 * UNIT, 25 * UNIT)
# The race menu's settings button.
SETTINGS = (550, 125)
# The first start writes these options (effect gain 0.2: its knob's place).
EFFECT_KNOB_X = SLIDER_MIN_X + 0.2 * SLIDER_RANGE
DRAG_TO_X = 400


def run(data_dir, lines):
    with tempfile.TemporaryDirectory() as work:
        script = os.path.join(work, "player.input")
        with open(script, "w") as f:
            f.write("\n".join(lines) + "\n")
        done = subprocess.run([GAME, "--headless", "--track", "9_0", "--resources", FIXTURES, "--data-dir", data_dir,
                               "--frames", "120", "--input", script],
                              capture_output=True, text=True, timeout=300, check=False)
    if done.returncode != 0:
        raise AssertionError(f"exit {done.returncode}: {done.stderr[-2000:]}")
    return done


def options(data_dir):
    with open(os.path.join(data_dir, "optionsConfig.plist"), "rb") as f:
        return plistlib.load(f)


def open_and_drag():
    return ["20 backkey", f"30 tap {SETTINGS[0]} {SETTINGS[1]}",
            f"40 touch {EFFECT_KNOB_X:.1f} {EFFECT_BAR_Y:.1f} down",
            f"41 touch {(EFFECT_KNOB_X + DRAG_TO_X) / 2:.1f} {EFFECT_BAR_Y:.1f} move",
            f"42 touch {DRAG_TO_X} {EFFECT_BAR_Y:.1f} move",
            f"43 touch {DRAG_TO_X} {EFFECT_BAR_Y:.1f} up"]


class OptionsPopoverTest(unittest.TestCase):
    def test_a_dragged_slider_is_saved_with_two_decimals_by_the_exit_button(self):
        with tempfile.TemporaryDirectory() as data:
            run(data, open_and_drag() + [f"60 tap {EXIT[0]:.1f} {EXIT[1]:.1f}"])
            saved = options(data)
            expected = (DRAG_TO_X - SLIDER_MIN_X) / SLIDER_RANGE
            self.assertEqual(saved["kOptionsSoundEffectGain"], f"{expected:.2f}", saved)
            self.assertEqual(saved["kOptionsMusicGain"], "0.25", "untouched sliders keep their values")
            self.assertEqual(saved["kOptionsTiltSensitivity"], "0.50")
            self.assertEqual(saved["kTouchControlEnabled"], "1")

    def test_the_back_key_closes_the_popover_and_keeps_the_file(self):
        with tempfile.TemporaryDirectory() as data:
            run(data, ["5 backkey", "6 backkey"])  # the first start writes the options file
            with open(os.path.join(data, "optionsConfig.plist"), "rb") as f:
                before = f.read()
            # A tap on the exit button's place after the back key reaches the race menu, not the
            # popover: nothing is saved.
            run(data, open_and_drag() + ["60 backkey", f"70 tap {EXIT[0]:.1f} {EXIT[1]:.1f}"])
            with open(os.path.join(data, "optionsConfig.plist"), "rb") as f:
                self.assertEqual(f.read(), before)


if __name__ == "__main__":
    unittest.main()
