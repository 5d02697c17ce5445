#!/usr/bin/env python3
"""Holds the game's subsystems to the include edges the design allows.

Every folder under game/ is a subsystem. A header or source file of one may include the headers of
another only where the table below has that edge, and nothing of the layers above the game (the
app, the desktop host, tools, tests, benchmarks). The include roots already stop a layer above from
compiling; this check says so by name and also covers the edges inside the game, which the
compiler cannot see.

Usage: check_subsystem_edges.py [GAME_DIR] [--edges]
  GAME_DIR  the game folder (default: the one beside this script's folder)
  --edges   print the edges the files have (with the number of files behind each) and exit
Exit status 0 when every include keeps to the table, 1 otherwise, with one line per offence.
"""

import os
import re
import sys

# Which subsystem may include which others. The lower a subsystem, the less it sees: the vehicle and
# the track take what they need of the race when the race builds them.
#
# The one cycle the design keeps is with the shell: the game manager (shell/CorvaneGameManager)
# builds the race's parts and holds the audio facade, and every screen reaches it, so race and shell
# include each other (menus reach it too, and shell -> menus joins them: the application opens on
# the main menu). Every other edge points one way: with the edges up to the shell set aside, the
# table must have no cycle, and the check fails on a table that has one. Edges nothing uses are left
# out, so that each one here is a decision.
ALLOWED = {
    "contract": set(),
    "physics": set(),
    "data": set(),
    "draw": {"level"},  # the strips are made of CorvanePoints
    "level": {"data", "physics"},
    "audio": {"data", "contract"},
    "selection": set(),  # the race selection stands alone, so the race and the menus both see it
    "services": {"contract", "selection"},  # the race selection names the leaderboard
    # The screens read the progress file, show the ad banner and call the game services; the track
    # selection has the manager build the race, so the menus never see the race that sees them.
    "menus": {"audio", "data", "selection", "services", "shell"},
    "track": {"level", "draw", "selection"},
    "vehicles": {"physics", "audio", "data", "level", "track", "selection"},  # the racers replay from start to finish, the rider parks by the start mark
    # The race menu's buttons are the menus' buttons, and its main-menu button opens the main menu;
    # the race posts the achievements by the ids the desktop host shows.
    "race": {"audio", "contract", "data", "level", "menus", "physics", "selection", "services", "shell", "track", "vehicles", "draw"},
    "shell": {"audio", "data", "level", "menus", "race", "services", "track"},  # the application opens on the main menu
    # Files directly in game/ (the version string) stand apart from the subsystems.
    "": set(),
}
# The subsystem every screen may reach up to; its incoming edges close the cycles the design keeps.
MANAGER = "shell"

# What the game may include besides its own folders, and the layers above it that it never may.
LAYERS_BENEATH = ("engine", "bridge")
LAYERS_ABOVE = ("app", "host", "tools", "tests", "bench", "fuzz")

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def shown(subsystem):
    return subsystem or "game/"


def subsystem_of(relative_path):
    """The subsystem folder of a path relative to the game folder ("" for a file directly in it)."""
    parts = relative_path.split(os.sep)
    return parts[0] if len(parts) > 1 else ""


def table_cycle(allowed, manager):
    """A cycle of the table with the edges up to the manager set aside, as a list of names, or None."""
    graph = {name: sorted(t for t in targets if t != manager) for name, targets in allowed.items()}
    state = {}
    path = []

    def visit(name):
        state[name] = "open"
        path.append(name)
        for target in graph.get(name, []):
            if state.get(target) == "open":
                return path[path.index(target):] + [target]
            if target not in state:
                found = visit(target)
                if found:
                    return found
        path.pop()
        state[name] = "done"
        return None

    for name in sorted(graph):
        if name not in state:
            found = visit(name)
            if found:
                return found
    return None


def source_files(game_dir):
    for folder, dirs, files in os.walk(game_dir):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                path = os.path.join(folder, name)
                yield path, os.path.relpath(path, game_dir)


def includes_of(path):
    """(line number, delimiter, included path) of every #include line of the file."""
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1), match.group(2)


def check(game_dir, allowed=ALLOWED, manager=MANAGER):
    """Returns (offences, edges): one message per include off the table, and for every edge between
    two subsystems the files that make it."""
    offences = []
    edges = {}
    cycle = table_cycle(allowed, manager)
    if cycle:
        offences.append("the table itself has a cycle that does not go through %s: %s"
                        % (manager, " -> ".join(cycle)))
    for path, relative in source_files(game_dir):
        source = subsystem_of(relative)
        where = os.path.join("game", relative)
        if source not in allowed:
            offences.append("%s: the folder game/%s is not in the table of subsystems; add it with the "
                            "subsystems it may include" % (where, source))
            continue
        for number, delimiter, included in includes_of(path):
            root = included.split("/")[0]
            if root in LAYERS_ABOVE:
                offences.append('%s:%d: includes "%s": the game may not include %s/, a layer above it'
                                % (where, number, included, root))
                continue
            if delimiter == "<":
                continue  # a system or library header
            if root in LAYERS_BENEATH:
                continue
            if root != "game":
                offences.append('%s:%d: includes "%s": the game includes its own headers as "game/...", '
                                'and otherwise only "%s"' % (where, number, included,
                                                             '/...", "'.join(LAYERS_BENEATH) + "/..."))
                continue
            parts = included.split("/")
            target = parts[1] if len(parts) > 2 else ""
            if target == source:
                continue
            edges.setdefault((source, target), set()).add(where)
            if target not in allowed:
                offences.append('%s:%d: includes "%s": game/%s is not a subsystem in the table'
                                % (where, number, included, target))
            elif target not in allowed[source]:
                permitted = " ".join(sorted(allowed[source])) or "no other subsystem"
                offences.append('%s:%d: includes "%s": %s may not include %s (it may include: %s)'
                                % (where, number, included, shown(source), shown(target), permitted))
    return offences, edges


def main(argv):
    arguments = [a for a in argv[1:] if not a.startswith("--")]
    default = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "game")
    game_dir = arguments[0] if arguments else default
    if not os.path.isdir(game_dir):
        print("check_subsystem_edges: no folder %s" % game_dir, file=sys.stderr)
        return 1
    offences, edges = check(game_dir)
    if "--edges" in argv:
        for (source, target), files in sorted(edges.items()):
            print("%3d %s -> %s" % (len(files), shown(source), shown(target)))
        return 0
    for offence in offences:
        print(offence)
    unused = sorted((s, t) for s, targets in ALLOWED.items() for t in targets if (s, t) not in edges)
    if unused:
        print("allowed but unused (the table could be tightened): "
              + ", ".join("%s -> %s" % edge for edge in unused))
    if offences:
        print("check_subsystem_edges: %d include(s) off the table of subsystem edges" % len(offences))
        return 1
    print("check_subsystem_edges: %d edges between the game's subsystems, all in the table" % len(edges))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
