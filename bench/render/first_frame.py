#!/usr/bin/env python3
"""Start-up time to the first presented frame: from launch to the end of the first SDL_GL_SwapWindow,
stamped by the preloaded frame shim (frame_shim.cpp), for the bare frame (bare_frame.cpp) and the
game, windowed and full screen, under a private Xvfb. The game's first frame is the intro's first
(black) picture; bench/app/startup_time.py measures the first lit one from outside.

  python3 bench/render/first_frame.py BUILD_DIR [--runs N] [--cpus 14,15] [--wait S]
                                     [--program NAME=PATH ...]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from frame_rate import start_xvfb, wait_end  # noqa: E402


def first_frame_ms(command, display, pin, folder, shim, wait):
    report = os.path.join(folder, "frames.txt")
    if os.path.exists(report):
        os.remove(report)
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", LD_PRELOAD=shim, QUORVANE_FRAME_REPORT=report)
    env.pop("SDL_VIDEODRIVER", None)
    started = time.monotonic_ns()
    process = subprocess.Popen(pin + command, cwd=folder, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    time.sleep(wait)
    process.terminate()  # SIGTERM: both programs close as asked, and the shim writes its stamps
    wait_end(process)
    with open(report) as f:
        first = f.readline()
    if not first:
        raise SystemExit(f"first_frame: {command[0]} presented no frame within {wait} s")
    return (int(first) - started) / 1e6


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--cpus", default="")
    parser.add_argument("--wait", type=float, default=4.0, help="seconds each run is given")
    parser.add_argument("--program", action="append", default=[])
    arguments = parser.parse_args()
    build = os.path.abspath(arguments.build)
    shim = os.path.join(build, "bench", "render", "libquorvane_frame_shim.so")
    bare = os.path.join(build, "bench", "render", "bare_frame")
    programs = [tuple(p.split("=", 1)) for p in arguments.program] or [("game", os.path.join(build, "quorvane"))]
    pin = ["taskset", "-c", arguments.cpus] if arguments.cpus else []
    commands = [("bare", [bare])]
    for name, path in programs:
        path = os.path.abspath(path)
        commands += [(name + " window", [path, "-window", "-bpp", "24"]), (name + " fullscreen", [path])]

    folder = tempfile.mkdtemp(prefix="quorvane-first-frame-")
    shutil.copytree(os.path.join(build, "data"), os.path.join(folder, "data"))
    xvfb, display = start_xvfb(pin)
    times = {name: [] for name, _ in commands}
    try:
        for _ in range(arguments.runs):
            for name, command in commands:
                times[name].append(first_frame_ms(command, display, pin, folder, shim, arguments.wait))
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(folder, ignore_errors=True)
    bare_ms = statistics.median(times["bare"])
    print(f"first presented frame, median of {arguments.runs} runs:")
    for name, _ in commands:
        ms = statistics.median(times[name])
        print(f"{name:20s}{ms:8.0f} ms  (min {min(times[name]):.0f}, max {max(times[name]):.0f})"
              + ("" if name == "bare" else f"  {ms / bare_ms:5.2f} x bare"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
