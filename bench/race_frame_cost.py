#!/usr/bin/env python3
"""What a race frame costs: the game's benchmark mode on the first track with the gas held, at
1280 x 720 and 800 x 600, several runs each, medians printed.

    bench/race_frame_cost.py                      # build/wintrovale, 5 runs a size
    bench/race_frame_cost.py --runs 9 --game path/to/wintrovale

It prints, per size, the frame cost (ms per frame and the 50th, 95th and 99th percentiles), the
main thread's CPU time a frame, the time from launch to the first frame, and the parts of a frame,
and the ratio of our frame cost to X-Moto's. With no display it starts a virtual X server (Xvfb) of
its own for the runs and stops it afterwards. Nothing goes to the network: the game is pointed at a
configuration server on this machine that does not exist, and its data folder is a fresh one.

X-Moto's own benchmark runs only where X-Moto is installed (the script never installs anything);
otherwise the ratio is taken against the figure recorded on this machine's software renderer.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SIZES = ((1280, 720), (800, 600))
INPUT = ROOT / "tests" / "fixtures" / "e2e" / "hold-gas.input"
# Port 9 (discard) on this machine: the remote configuration request is refused at once.
NO_CONFIG_SERVER = "http://127.0.0.1:9/"
# X-Moto 4.8 ms a frame at 1280 x 720 (its benchmark mode, the credits replay, uncapped), measured
# side by side with the game on this machine's software renderer; no figure was taken at 800 x 600.
RECORDED_XMOTO_MS = {(1280, 720): 4.8}
PARTS = ("physicsAndLogic", "parallax", "trackMesh", "spritesAndBatches", "hud", "rest")
FIGURES = ("msPerFrame", "frameMsP50", "frameMsP95", "frameMsP99", "cpuMsPerFrame", "startupMs")


def start_xvfb():
    """A virtual X server on a free display; returns (process, display) or (None, None)."""
    if not shutil.which("Xvfb"):
        return None, None
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1080x24",
                               "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        server.wait()
        return None, None
    return server, ":" + number


def run_ours(game, size, frames, env):
    """One benchmark run of the game; its JSON figures."""
    with tempfile.TemporaryDirectory() as data:
        done = subprocess.run([str(game), "--benchmark", "--track", "0_0", "--window", f"{size[0]}x{size[1]}",
                               "--frames", str(frames), "--input", str(INPUT), "--data-dir", data,
                               "--config-url", NO_CONFIG_SERVER],
                              capture_output=True, text=True, env=env, timeout=600, check=False)
    lines = [line for line in done.stdout.splitlines() if line.startswith("{")]
    if done.returncode != 0 or not lines:
        sys.exit(f"the benchmark failed (exit {done.returncode}): {done.stderr[-1500:]}")
    return json.loads(lines[-1])


def run_xmoto(size, env):
    """X-Moto's benchmark at `size`, where X-Moto is installed: ms per frame, or None."""
    xmoto = shutil.which("xmoto")
    if not xmoto:
        return None
    done = subprocess.run([xmoto, "--benchmark", "--timedemo", "--win", "--res", f"{size[0]}x{size[1]}"],
                          capture_output=True, text=True, env=env, timeout=600, check=False)
    # It reports frames per second; the last figure printed is the run's.
    for line in reversed((done.stdout + done.stderr).splitlines()):
        words = line.replace("=", " ").replace(":", " ").split()
        for i, word in enumerate(words):
            if word.lower() == "fps" and i > 0:
                try:
                    fps = float(words[i - 1])
                except ValueError:
                    continue
                return 1000.0 / fps if fps > 0 else None
    print(f"  X-Moto printed no frames-per-second figure:\n{done.stdout[-800:]}{done.stderr[-800:]}")
    return None


def median_of(runs, key, inside=None):
    return statistics.median((run[inside] if inside else run)[key] for run in runs)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=str(ROOT / "build" / "wintrovale"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--frames", type=int, default=600)
    args = parser.parse_args()
    if not Path(args.game).is_file():
        sys.exit(f"no game at {args.game}: build it first (cmake --build build)")

    env = dict(os.environ)
    server = None
    if not env.get("DISPLAY") and not env.get("WAYLAND_DISPLAY"):
        server, display = start_xvfb()
        if server:
            env["DISPLAY"] = display
        else:
            print("no display and no Xvfb: the game draws offscreen")
    try:
        for size in SIZES:
            runs = [run_ours(args.game, size, args.frames, env) for _ in range(args.runs)]
            print(f"{size[0]} x {size[1]}: medians of {len(runs)} runs of {args.frames} frames "
                  f"(parts timed by {runs[0]['partsMethod']})")
            for key in FIGURES:
                print(f"  {key:18} {median_of(runs, key):9.3f} ms")
            print("  parts of a frame:")
            for part in PARTS:
                print(f"    {part:18} {median_of(runs, part, 'parts'):9.3f} ms")
            ours = median_of(runs, "msPerFrame")
            theirs = run_xmoto(size, env)
            if theirs is not None:
                print(f"  X-Moto, measured now: {theirs:.3f} ms a frame; ours / X-Moto = {ours / theirs:.2f}")
            elif size in RECORDED_XMOTO_MS:
                recorded = RECORDED_XMOTO_MS[size]
                print(f"  X-Moto is not installed; its recorded figure is {recorded} ms a frame: "
                      f"ours / X-Moto = {ours / recorded:.2f}")
            else:
                print("  X-Moto is not installed, and no figure of it was recorded at this size: no ratio")
    finally:
        if server:
            server.terminate()
            server.wait()


if __name__ == "__main__":
    main()
