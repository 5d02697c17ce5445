"""The subsystem-edge check on small game folders made for the purpose: it passes the edges of its
table and fails, naming the file, the line and the include, on anything else."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_subsystem_edges.py")
sys.path.insert(0, os.path.dirname(SCRIPT))
import check_subsystem_edges  # noqa: E402


def run_on(files):
    """Runs the check on a game folder holding `files` (path -> text); returns (status, output)."""
    with tempfile.TemporaryDirectory() as root:
        game = os.path.join(root, "game")
        for path, text in files.items():
            full = os.path.join(game, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        result = subprocess.run([sys.executable, SCRIPT, game], capture_output=True, text=True, timeout=30)
        return result.returncode, result.stdout + result.stderr


class SubsystemEdgeCheckTest(unittest.TestCase):
    def test_includes_on_the_table_pass(self):
        rows = [
            ("a lower subsystem", "race/Race.cpp", '#include "game/vehicles/CharacterVehicle.h"\n'),
            ("the shell from the race", "race/Race.cpp", '#include "game/shell/CorvaneGameManager.h"\n'),
            ("the race from the shell", "shell/Shell.cpp", '#include "game/race/GamePlayScene.h"\n'),
            ("its own folder", "track/Track.cpp", '#include "game/track/LevelStaticObjects.h"\n'),
            ("the engine and the bridge", "audio/Audio.cpp",
             '#include "engine/base/Log.h"\n#include "bridge/HostBridge.h"\n'),
            ("a system header", "physics/Physics.h", "#include <chipmunk/chipmunk.h>\n#include <cmath>\n"),
            ("a commented-out include", "vehicles/Vehicle.cpp", '// #include "game/race/HudLayer.h"\n'),
            ("a header with a spaced directive", "draw/Draw.h", '#  include "game/level/CorvanePoint.h"\n'),
        ]
        for what, path, text in rows:
            with self.subTest(what):
                status, output = run_on({path: text})
                self.assertEqual(status, 0, output)

    def test_includes_off_the_table_fail_naming_the_file_the_line_and_the_include(self):
        rows = [
            ("the vehicle reaching up to the race", "vehicles/CharacterVehicle.cpp",
             '#include "engine/base/Log.h"\n#include "game/race/HudLayer.h"\n',
             'game/vehicles/CharacterVehicle.cpp:2: includes "game/race/HudLayer.h": vehicles may not include race'),
            ("the track reaching up to the manager", "track/LevelStaticObjects.h",
             '#include "game/shell/CorvaneGameManager.h"\n',
             'game/track/LevelStaticObjects.h:1: includes "game/shell/CorvaneGameManager.h": '
             "track may not include shell"),
            ("a bottom subsystem", "physics/ChipmunkAdapter.cpp", '#include "game/data/NumberString.h"\n',
             "physics may not include data (it may include: no other subsystem)"),
            ("the desktop game", "race/GamePlayScene.cpp", '#include "app/desktop/HeadlessRace.h"\n',
             'game/race/GamePlayScene.cpp:1: includes "app/desktop/HeadlessRace.h": the game may not include app/'),
            ("the desktop host in angle brackets", "audio/SimpleAudioEngine.cpp", "#include <host/desktop/Sound.h>\n",
             "the game may not include host/"),
            ("a path outside the include roots", "menus/SelectLevelScene.cpp", '#include "SelectLevelScene.h"\n',
             'includes "SelectLevelScene.h": the game includes its own headers as "game/..."'),
            ("a folder the table does not know", "ghosts/Ghost.cpp", "int x;\n",
             "game/ghosts/Ghost.cpp: the folder game/ghosts is not in the table"),
            ("a subsystem the table does not know", "race/Race.cpp", '#include "game/ghosts/Ghost.h"\n',
             "game/ghosts is not a subsystem in the table"),
        ]
        for what, path, text, expected in rows:
            with self.subTest(what):
                good = {"level/Level.cpp": '#include "game/data/NumberString.h"\n'}
                status, output = run_on(dict(good, **{path: text}))
                self.assertEqual(status, 1, output)
                self.assertIn(expected, output)
                self.assertNotIn("game/level/Level.cpp", output, "only the offending file is named")

    def test_a_table_with_a_cycle_that_skips_the_manager_is_refused(self):
        allowed = dict(check_subsystem_edges.ALLOWED, track={"level", "draw", "data", "menus", "vehicles"})
        cycle = check_subsystem_edges.table_cycle(allowed, check_subsystem_edges.MANAGER)
        self.assertIsNotNone(cycle)
        self.assertEqual(cycle[0], cycle[-1])
        self.assertTrue({"track", "vehicles"} <= set(cycle), cycle)
        self.assertIsNone(check_subsystem_edges.table_cycle(check_subsystem_edges.ALLOWED,
                                                            check_subsystem_edges.MANAGER),
                          "the game's own table has no cycle besides those through the shell")


if __name__ == "__main__":
    unittest.main()
