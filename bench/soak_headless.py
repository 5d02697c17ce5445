#!/usr/bin/env python3
"""Soak run of the desktop game: many headless races with random input, several at a time.

Each race gets its own input script (random presses of gas, brake and both leans, random tilts,
random lengths and gaps), its own data folder and a track picked at random. Run i's script and
track come from the seed and i alone, so any run can be replayed on its own:

    bench/soak_headless.py --runs 1000 --jobs 8
    bench/soak_headless.py --seed 1 --print-input 417 > race.input   # then --headless --input race.input

At the end it prints how many races finished, crashed or ran into the frame cap, how many runs of
the game failed (an exit status other than 0, a signal, no JSON line, a timeout; their indices are
listed), and the peak memory (ru_maxrss) of the first and the last run, so a leak that grows from
race to race in one process, or a run that grows with its input, shows.
"""

import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
# The game's own track and the end-to-end courses (a flat straight, a kicker, the golden course).
DEFAULT_TRACKS = "0_0,9_0,9_2,9_3"
DEFAULT_RESOURCES = ROOT / "tests" / "fixtures" / "e2e"
# The headless mode's own cap: 5 s after the finish or a crash, at most 20000 frames.
GAME_FRAME_CAP = 20000


def control_timeline(rng, control, horizon, hold, gap):
    """Alternating down and up events of one control: hold and gap are (shortest, longest) frames."""
    events = []
    frame = 1 + rng.randint(0, gap[1])
    while frame < horizon:
        length = rng.randint(*hold)
        events.append((frame, f"{control} down"))
        events.append((frame + length, f"{control} up"))
        frame += length + rng.randint(*gap)
    return events


def tilt_timeline(rng, horizon):
    events = []
    frame = 1 + rng.randint(0, 600)
    while frame < horizon:
        x, y, z = (rng.uniform(-1.2, 1.2) for _ in range(3))
        events.append((frame, f"tilt {x:.3f} {y:.3f} {z:.3f}"))
        frame += rng.randint(1, 300)
    return events


def race_input(seed, index, horizon):
    """The input script of run `index`: the same seed and index give the same bytes."""
    rng = random.Random(f"{seed}:{index}")
    # Each run leans on the gas by a different amount, so some races finish and some go nowhere.
    eagerness = rng.random()
    events = []
    gas_hold = (30, int(60 + 1200 * eagerness))
    gas_gap = (1, int(30 + 300 * (1 - eagerness)))
    events += control_timeline(rng, "gas", horizon, gas_hold, gas_gap)
    events += control_timeline(rng, "brake", horizon, (1, 120), (60, 1500))
    events += control_timeline(rng, "forward", horizon, (1, 90), (10, 400))
    events += control_timeline(rng, "back", horizon, (1, 90), (10, 400))
    events += tilt_timeline(rng, horizon)
    # Stable order: events of one frame keep the order they were made in (a press before its release).
    events.sort(key=lambda event: event[0])
    lines = [f"# soak run {index}, seed {seed}"] + [f"{frame} {what}" for frame, what in events]
    return "\n".join(lines) + "\n"


def race_track(seed, index, tracks):
    return random.Random(f"{seed}:{index}:track").choice(tracks)


def run_race(args, tracks, index):
    """Plays one race; returns (index, outcome, ru_maxrss in KiB, a note for failures)."""
    work = Path(tempfile.mkdtemp(prefix=f"soak-{index}-"))
    try:
        script = work / "race.input"
        script.write_text(race_input(args.seed, index, args.frames or GAME_FRAME_CAP))
        command = [str(args.binary), "--headless", "--track", race_track(args.seed, index, tracks),
                   "--input", str(script), "--data-dir", str(work / "data")]
        if args.frames:
            command += ["--frames", str(args.frames)]
        if args.resources:
            command += ["--resources", str(args.resources)]
        with open(work / "stderr", "wb") as err:
            child = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=err, stdin=subprocess.DEVNULL)
            timer = threading.Timer(args.timeout, child.kill)
            timer.start()
            out = child.stdout.read().decode("utf-8", "replace")
            child.stdout.close()
            # wait4 rather than wait: the child's own resource use, peak memory included.
            _, status, usage = os.wait4(child.pid, 0)
            child.returncode = os.waitstatus_to_exitcode(status)
            timed_out = not timer.is_alive()
            timer.cancel()
        if timed_out:
            return index, "failed", usage.ru_maxrss, f"no end after {args.timeout} s"
        if child.returncode != 0:
            tail = (work / "stderr").read_text(errors="replace").strip().splitlines()[-1:] or [""]
            return index, "failed", usage.ru_maxrss, f"exit status {child.returncode}: {tail[0]}"
        lines = [line for line in out.splitlines() if line.startswith("{")]
        try:
            summary = json.loads(lines[-1])
        except (IndexError, ValueError):
            return index, "failed", usage.ru_maxrss, "no JSON line on standard output"
        if summary.get("finished"):
            outcome = "finished"
        elif summary.get("crashed"):
            outcome = "crashed"
        else:
            outcome = "capped"
        return index, outcome, usage.ru_maxrss, ""
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=1000, help="races to play (default 1000)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="races at a time")
    parser.add_argument("--seed", type=int, default=1, help="seed of every run's input and track")
    parser.add_argument("--binary", type=Path, default=ROOT / "build" / "wintrovale", help="the game")
    parser.add_argument("--tracks", default=DEFAULT_TRACKS, help=f"tracks to pick from (default {DEFAULT_TRACKS})")
    parser.add_argument("--resources", type=Path, default=DEFAULT_RESOURCES,
                        help="resource folder looked in first (default: the end-to-end courses)")
    parser.add_argument("--frames", type=int, default=0,
                        help=f"frame cap of every race (default: the game's, at most {GAME_FRAME_CAP})")
    parser.add_argument("--timeout", type=float, default=600, help="seconds a race may take")
    parser.add_argument("--print-input", type=int, metavar="I", help="print run I's input script and track, and stop")
    args = parser.parse_args()
    tracks = [track for track in args.tracks.split(",") if track]
    if args.runs < 1 or args.jobs < 1 or not tracks:
        parser.error("--runs and --jobs must be at least 1 and --tracks must name a track")

    if args.print_input is not None:
        print(f"# track {race_track(args.seed, args.print_input, tracks)}")
        sys.stdout.write(race_input(args.seed, args.print_input, args.frames or GAME_FRAME_CAP))
        return 0
    if not os.access(args.binary, os.X_OK):
        parser.error(f"{args.binary} is not an executable: build the game first")

    start = time.monotonic()
    results = {}
    counts = {"finished": 0, "crashed": 0, "capped": 0, "failed": 0}
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for index, outcome, maxrss, note in pool.map(lambda i: run_race(args, tracks, i), range(args.runs)):
            results[index] = (outcome, maxrss, note)
            counts[outcome] += 1
            if note:
                print(f"run {index}: {note}", file=sys.stderr)
            done = len(results)
            if done % 100 == 0 or done == args.runs:
                print(f"{done}/{args.runs} runs, {time.monotonic() - start:.0f} s", file=sys.stderr)

    peaks = sorted(maxrss for _, maxrss, _ in results.values())
    first, last = results[0][1], results[args.runs - 1][1]
    print(f"runs {args.runs} (seed {args.seed}, {args.jobs} at a time, {time.monotonic() - start:.0f} s): "
          f"finished {counts['finished']}, crashed {counts['crashed']}, capped {counts['capped']}, "
          f"failed {counts['failed']}")
    median = peaks[len(peaks) // 2]
    print(f"peak memory (ru_maxrss): first run {first / 1024:.1f} MiB, last run {last / 1024:.1f} MiB; "
          f"all runs {peaks[0] / 1024:.1f} to {peaks[-1] / 1024:.1f} MiB, median {median / 1024:.1f} MiB")
    failed = [index for index, (outcome, _, _) in sorted(results.items()) if outcome == "failed"]
    if failed:
        print(f"failed runs: {' '.join(map(str, failed))}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
