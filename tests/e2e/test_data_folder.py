"""The desktop game and the files it keeps: one game per data folder, and nothing in the folder or
on the command line that is not a regular file can make it wait forever."""

import fcntl
import os
import subprocess
import tempfile
import unittest

GAME = os.environ["WINTROVALE_BIN"]
FIXTURES = os.environ["WINTROVALE_E2E_FIXTURES"]
# A stuck game fails the test instead of holding up the whole run.
STUCK = 120


def run_game(data, *extra):
    args = [GAME, "--headless", "--track", "9_0", "--resources", FIXTURES, "--data-dir", data, *extra]
    return subprocess.run(args, capture_output=True, text=True, timeout=STUCK, check=False)


class DataFolderTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.data = os.path.join(self.work.name, "data")
        os.mkdir(self.data)
        self.input = os.path.join(self.work.name, "player.input")
        with open(self.input, "w") as f:
            f.write("1 gas down\n")

    def tearDown(self):
        self.work.cleanup()

    def test_a_second_game_on_the_same_folder_is_refused(self):
        with open(os.path.join(self.data, ".lock"), "w") as held:
            fcntl.flock(held, fcntl.LOCK_EX | fcntl.LOCK_NB)
            done = run_game(self.data, "--frames", "5")
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertIn(f"wintrovale: the data folder {self.data} is in use by another running game\n", done.stderr)
        self.assertEqual(sorted(os.listdir(self.data)), [".lock"], "the refused game touched no player file")
        # Once the first has gone, the folder is free again.
        done = run_game(self.data, "--frames", "5")
        self.assertEqual(done.returncode, 0, done.stderr)

    def test_the_temporary_files_of_a_killed_save_go_at_the_next_start(self):
        left_over = os.path.join(self.data, ".optionsConfig.plist.tmp-Ab3dE9")
        with open(left_over, "w") as f:
            f.write("<plist><dict><key>kOptionsMusicGain</key>")
        done = run_game(self.data, "--frames", "5")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertFalse(os.path.exists(left_over))

    def test_an_empty_data_folder_name_is_an_error(self):
        done = subprocess.run([GAME, "--headless", "--frames", "5", "--data-dir", ""], capture_output=True,
                              text=True, timeout=STUCK, check=False)
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertIn("--data-dir", done.stderr)

    def test_an_input_script_that_is_a_fifo_is_refused_at_once(self):
        fifo = os.path.join(self.work.name, "player.fifo")
        os.mkfifo(fifo)
        done = run_game(self.data, "--input", fifo)
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertIn(f"cannot read the input script {fifo}", done.stderr)

    def test_fifos_in_place_of_the_player_files_are_kept_aside_and_the_race_is_saved(self):
        names = ["optionsConfig.plist", "kLevelProgressSavePlistName", "com.qv3trail.WintrovaleProd"]
        for name in names:
            os.mkfifo(os.path.join(self.data, name))
        done = run_game(self.data, "--input", self.input)
        self.assertEqual(done.returncode, 0, done.stderr)
        for name in names:
            with self.subTest(name):
                self.assertTrue(os.path.isfile(os.path.join(self.data, name)), "a new file was written")
                aside = os.path.join(self.data, name + ".unreadable-1")
                self.assertTrue(os.path.exists(aside) and not os.path.isfile(aside), "the FIFO was kept aside")
        with open(os.path.join(self.data, "kLevelProgressSavePlistName")) as f:
            self.assertIn("kLevelProgressUnlockedLevel9_1", f.read())


if __name__ == "__main__":
    unittest.main()
