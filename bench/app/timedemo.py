#!/usr/bin/env python3
"""The game's real frame rate: -timedemo of a whole recorded game (ten waves, the build's data),
side by side with the bare frame (clear, 200 textured quads, present, 640 x 480) measured by
render_bench in the same run and under the same conditions, and the ratio of the two.

  python3 bench/app/timedemo.py BUILD [--cpus LIST] [--runs N]

BUILD is the build folder (quorvane, data/, tests/app/make_recordings, bench/render/render_bench).
Both run on SDL's offscreen driver unless SDL_VIDEODRIVER names another (x11 under
tests/support/with-xvfb.sh, for instance). --cpus pins both to those processors (taskset), e.g. 0,1.
The game is recorded afresh by the scripted player, in a folder that sees the build's data, so its
pictures are the real ones; each timed run plays the same recording.
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

LINE = re.compile(r"timedemo: (\d+) frames, ([0-9.]+) s, ([0-9.]+) fps, median ([0-9.]+) ms, "
                  r"99th percentile ([0-9.]+) ms")


def run(command, cwd, env, pin):
    if pin:
        command = ["taskset", "-c", pin, *command]
    result = subprocess.run(command, cwd=cwd, env=env, capture_output=True, text=True, timeout=1800)
    if result.returncode != 0:
        sys.exit(f"{' '.join(command)} ended with {result.returncode}:\n{result.stdout}{result.stderr}")
    return result.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--cpus", default="")
    parser.add_argument("--runs", type=int, default=1)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    env = dict(os.environ)
    env.setdefault("SDL_VIDEODRIVER", "offscreen")
    env.setdefault("SDL_AUDIODRIVER", "dummy")

    folder = tempfile.mkdtemp(prefix="quorvane-timedemo-")
    try:
        os.symlink(os.path.join(build, "data"), os.path.join(folder, "data"))
        run([os.path.join(build, "tests", "app", "make_recordings"), "--gtest_filter=*/whole_game"], folder, env, "")
        size = os.path.getsize(os.path.join(folder, "whole_game.qvd"))
        print(f"recording: a whole game of ten waves, {size} bytes; driver {env['SDL_VIDEODRIVER']}"
              f"{', processors ' + args.cpus if args.cpus else ''}")

        fps, bare = [], []
        for _ in range(args.runs):
            out = run([os.path.join(build, "quorvane"), "-window", "-bpp", "24", "-timedemo", "whole_game.qvd"], folder,
                      env, args.cpus)
            match = LINE.search(out)
            if not match:
                sys.exit(f"no timedemo line in:\n{out}")
            print(match.group(0))
            fps.append(float(match.group(3)))
            out = run([os.path.join(build, "bench", "render", "render_bench"), "--benchmark_filter=BareQuadFrame",
                       "--benchmark_format=csv"], folder, env, args.cpus)
            row = [line for line in out.splitlines() if line.startswith('"BareQuadFrame"')][0].split(",")
            microseconds = float(row[2])  # real time per iteration, in microseconds
            bare.append(1e6 / microseconds)
            print(f"bare frame: {bare[-1]:.1f} fps ({microseconds / 1000:.3f} ms)")
        game, quads = statistics.median(fps), statistics.median(bare)
        print(f"median of {args.runs}: game {game:.1f} fps, bare frame {quads:.1f} fps, "
              f"the game runs at {game / quads:.2f} of the bare frame's rate")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
