#!/usr/bin/env python3
"""Writes docs/tracks.md and the side profiles under docs/tracks/ from what the game itself says of
each shipped track: the track tool's preview (length, jumps, crevasses), a headless race under the
autopilot (its time) and one with the gas held from the start (whether that alone finishes).

    tools/tracks_table.py [--build DIR] [--docs DIR] [--jobs N]
"""

import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
AREAS = ["Canterbury", "Spirit Mountain", "Buffalo River"]
TRACKS_PER_AREA = 10
HOLD_GAS = os.path.join(ROOT, "tests", "fixtures", "e2e", "hold-gas.input")


def one_json_line(command):
    done = subprocess.run(command, capture_output=True, text=True, check=False)
    lines = [line for line in done.stdout.splitlines() if line.strip()]
    if done.returncode != 0 or len(lines) != 1:
        raise RuntimeError(f"{' '.join(command)} failed ({done.returncode}): {done.stderr[-1000:]}")
    return json.loads(lines[0])


def race(game, name, extra):
    with tempfile.TemporaryDirectory() as data:
        return one_json_line([game, "--headless", "--track", name, "--data-dir", data] + extra)


def survey(build, docs, name):
    """What the table says of one track."""
    preview = one_json_line([os.path.join(build, "wintrovale-tool"), "track-preview",
                             os.path.join(ROOT, "assets", name), os.path.join(docs, "tracks", name + ".png")])
    game = os.path.join(build, "wintrovale")
    autopilot = race(game, name, ["--autopilot"])
    gas = race(game, name, ["--input", HOLD_GAS])
    return {"name": name, "preview": preview, "autopilot": autopilot, "gas": gas}


def outcome(run):
    if run["finished"] and not run["crashed"]:
        return "finishes"
    if run["crashed"]:
        return f"no: crashes at x = {run['x']:.0f}"
    return f"no: stalls at x = {run['x']:.0f}"


def autopilot_time(run):
    if run["finished"] and not run["crashed"]:
        return f"{run['playerRaceDuration']:.2f}"
    return "does not finish"


def table(rows):
    lines = [
        "# Tracks",
        "",
        "Written by `tools/tracks_table.py` from the game's own output. `wintrovale-tool track-preview`",
        "gives the length (from the start point to the finish line), the jumps (by their warning signs),",
        "the crevasses (by their shape) and the side profile; `wintrovale --headless --autopilot --track T_L`",
        "the autopilot's race time; `wintrovale --headless --track T_L --input tests/fixtures/e2e/hold-gas.input`",
        "(the gas held from the start, no lean, no brake) the last column.",
        "",
        "| Track | Area | Length (units) | Jumps | Crevasses | Autopilot time (s) | Holding the gas alone | Profile |",
        "|---|---|---|---|---|---|---|---|",
    ]
    for row in rows:
        area, _ = (int(part) for part in row["name"].split("_"))
        preview = row["preview"]
        lines.append(f"| {row['name']} | {AREAS[area]} | {preview['length']:.0f} | {preview['jumps']} | "
                     f"{preview['crevasses']} | {autopilot_time(row['autopilot'])} | {outcome(row['gas'])} | "
                     f"[profile](tracks/{row['name']}.png) |")
    lines += ["", "## Profiles", ""]
    for row in rows:
        lines.append(f"![{row['name']}](tracks/{row['name']}.png)")
        lines.append("")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="the build folder (default: build)")
    parser.add_argument("--docs", default=os.path.join(ROOT, "docs"), help="where tracks.md goes (default: docs)")
    parser.add_argument("--jobs", type=int, default=4, help="races run side by side (default: 4)")
    arguments = parser.parse_args()

    os.makedirs(os.path.join(arguments.docs, "tracks"), exist_ok=True)
    names = [f"{area}_{track}" for area in range(len(AREAS)) for track in range(TRACKS_PER_AREA)]
    missing = [name for name in names if not os.path.isfile(os.path.join(ROOT, "assets", name))]
    if missing:
        sys.exit(f"tracks_table: no level script for {', '.join(missing)} in assets/")
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, arguments.jobs)) as pool:
        rows = list(pool.map(lambda name: survey(arguments.build, arguments.docs, name), names))
    with open(os.path.join(arguments.docs, "tracks.md"), "w") as out:
        out.write(table(rows) + "\n")


if __name__ == "__main__":
    main()
