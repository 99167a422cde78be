#!/usr/bin/env python3
"""CPU use of the real program on the attract screen, under a private Xvfb with Mesa's software
renderer, where the swap does not wait for a refresh: frames per second and the CPU the program (all
its threads) and the X server take, in per cent of one core, windowed and full screen. Nobody plays:
the intro runs out and the title, the start picture and the demonstration alien are shown.

  python3 bench/app/attract_cpu.py BUILD_DIR [--seconds S] [--program NAME=PATH ...]

--program measures other builds of the game in the same run (before and after a change); by default
the game is BUILD_DIR/quorvane. Frames are counted by bench/render's preloaded frame shim.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "render"))
from frame_rate import GAME_TITLE, cpu_seconds, start_xvfb, wait_end, wait_for_window, xdotool  # noqa: E402

INTRO_SECONDS = 10.0  # the intro lasts about 8 s, then the attract screen shows


def one_run(program, windowed, display, xvfb, shim, folder, seconds):
    report = os.path.join(folder, "frames.txt")
    if os.path.exists(report):
        os.remove(report)
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", LD_PRELOAD=shim, QUORVANE_FRAME_REPORT=report)
    env.pop("SDL_VIDEODRIVER", None)
    command = [program] + (["-window", "-bpp", "24"] if windowed else [])
    process = subprocess.Popen(command, cwd=folder, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if not wait_for_window(display, GAME_TITLE, process):
            raise SystemExit("attract_cpu: no window")
        time.sleep(INTRO_SECONDS)
        t0, c0, x0 = time.monotonic_ns(), cpu_seconds(process.pid), cpu_seconds(xvfb.pid)
        time.sleep(seconds)
        t1, c1, x1 = time.monotonic_ns(), cpu_seconds(process.pid), cpu_seconds(xvfb.pid)
    finally:
        if process.poll() is None:
            xdotool(display, "keydown", "Escape")
            time.sleep(0.1)
            xdotool(display, "keyup", "Escape")
        wait_end(process)
    with open(report) as f:
        frames = sum(1 for line in f if t0 <= int(line) < t1)
    elapsed = (t1 - t0) / 1e9
    return frames / elapsed, (c1 - c0) * 100 / elapsed, (x1 - x0) * 100 / elapsed


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--program", action="append", default=[])
    arguments = parser.parse_args()
    build = os.path.abspath(arguments.build)
    programs = [tuple(p.split("=", 1)) for p in arguments.program] or [("game", os.path.join(build, "quorvane"))]
    shim = os.path.join(build, "bench", "render", "libquorvane_frame_shim.so")
    folder = tempfile.mkdtemp(prefix="quorvane-attract-cpu-")
    os.symlink(os.path.join(build, "data"), os.path.join(folder, "data"))
    xvfb, display = start_xvfb([])
    try:
        print(f"attract screen for {arguments.seconds:.0f} s; load {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
        for name, program in programs:
            for windowed in (True, False):
                fps, program_cpu, server_cpu = one_run(os.path.abspath(program), windowed, display, xvfb, shim,
                                                       folder, arguments.seconds)
                print(f"{name:>10} {'windowed' if windowed else 'full screen':<11} {fps:6.1f} fps, program "
                      f"{program_cpu:5.1f} % of a core, X server {server_cpu:5.1f} %")
    finally:
        xvfb.terminate()
        xvfb.wait()
        subprocess.run(["rm", "-rf", folder])


if __name__ == "__main__":
    main()
