#!/usr/bin/env python3
"""The game's real frame rate: -timedemo of a whole recorded game (ten waves, the build's data),
windowed and full screen, side by side with the bare frame (clear, 200 textured quads, present)
measured by render_bench in the same round and under the same conditions, and the ratio of the two.

  python3 bench/app/timedemo.py BUILD [--cpus LIST] [--runs N] [--program NAME=PATH ...]

What is compared with what:
  windowed     the game in a 640 x 480 window (-window -bpp 24), its picture drawn straight into
               the back buffer, against BareQuadFrame in a 640 x 480 window.
  full screen  the game full screen (-bpp 24): its window covers the desktop (1024 x 768 on SDL's
               offscreen driver), the 640 x 480 picture is drawn into a framebuffer and shown
               scaled to the whole window. Against BareQuadFrame on a drawable of the same size
               (render_bench --fullscreen: its clear and present are the whole 1024 x 768, its 200
               quads the same, drawn straight into the back buffer). The scaling itself, a textured
               quad of the whole drawable after the picture is drawn, is a cost the bare frame has
               not; the ratio to the 640 x 480 bare frame is printed beside.
BareQuadFrame waits for each frame to be drawn (glFinish); the timedemo does not, as the game never
does. The game's CPU time per frame is that of all its threads (Mesa's rasteriser threads among
them), from its resource usage, over the frames the timedemo line counts.

BUILD is the build folder (quorvane, data/, tests/app/make_recordings, bench/render/render_bench).
--program runs other builds of the game in the same rounds (each windowed and full screen), for
figures before and after a change under the same load; by default the game is BUILD/quorvane. Every
run runs on SDL's offscreen driver unless SDL_VIDEODRIVER names another (x11 under
tests/support/with-xvfb.sh, for instance). --cpus pins every run to those processors (taskset),
e.g. 0,1. The game is recorded afresh by the scripted player, in a folder that sees the build's
data, so its pictures are the real ones; each timed run plays the same recording.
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
    result = subprocess.run(command, cwd=cwd, env=env, capture_output=True, text=True, timeout=3600)
    if result.returncode != 0:
        sys.exit(f"{' '.join(command)} ended with {result.returncode}:\n{result.stdout}{result.stderr}")
    return result.stdout


def bare_fps(build, folder, env, pin, full_screen):
    out = run([os.path.join(build, "bench", "render", "render_bench"), *(["--fullscreen"] if full_screen else []),
                  "--benchmark_filter=BareQuadFrame", "--benchmark_format=csv"], folder, env, pin)
    row = [line for line in out.splitlines() if line.startswith('"BareQuadFrame"')][0].split(",")
    return 1e6 / float(row[2])  # row[2]: real time per iteration, in microseconds


def game_run(program, folder, env, pin, full_screen):
    """Frames per second and CPU milliseconds per frame of one timed playback."""
    before = os.times()  # the CPU time of the waited-for children so far
    out = run([program, *([] if full_screen else ["-window"]), "-bpp", "24", "-timedemo", "whole_game.qvd"],
                 folder, env, pin)
    after = os.times()
    match = LINE.search(out)
    if not match:
        sys.exit(f"no timedemo line in:\n{out}")
    cpu = (after.children_user - before.children_user) + (after.children_system - before.children_system)
    frames = int(match.group(1))
    return float(match.group(3)), cpu * 1000 / frames if frames else 0.0, match.group(0)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--cpus", default="")
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--program", action="append", default=[])
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    programs = [tuple(p.split("=", 1)) for p in args.program] or [("game", os.path.join(build, "quorvane"))]
    env = dict(os.environ)
    env.setdefault("SDL_VIDEODRIVER", "offscreen")
    env.setdefault("SDL_AUDIODRIVER", "dummy")

    folder = tempfile.mkdtemp(prefix="quorvane-timedemo-")
    try:
        os.symlink(os.path.join(build, "data"), os.path.join(folder, "data"))
        run([os.path.join(build, "tests", "app", "make_recordings"), "--gtest_filter=*/whole_game"], folder, env, "")
        size = os.path.getsize(os.path.join(folder, "whole_game.qvd"))
        print(f"recording: a whole game of ten waves, {size} bytes; driver {env['SDL_VIDEODRIVER']}"
              f"{', processors ' + args.cpus if args.cpus else ''}", flush=True)

        bare = {False: [], True: []}
        games = {(name, full): [] for name, _ in programs for full in (False, True)}
        for _ in range(args.runs):
            for full in (False, True):
                bare[full].append(bare_fps(build, folder, env, args.cpus, full))
                print(f"bare frame {'full screen' if full else 'windowed   '}: {bare[full][-1]:.1f} fps", flush=True)
            for name, program in programs:
                for full in (False, True):
                    fps, cpu, line = game_run(os.path.abspath(program), folder, env, args.cpus, full)
                    games[(name, full)].append((fps, cpu))
                    print(f"{name} {'full screen' if full else 'windowed   '}: {line}, cpu {cpu:.2f} ms/frame",
                          flush=True)

        where = f"processors {args.cpus}" if args.cpus else f"{os.cpu_count()} processors"
        print(f"\nmedians of {args.runs} runs, {where}:")
        print(f"{'':24s}{'fps':>8s}{'cpu ms/frame':>14s}{'game/bare':>11s}{'game/bare 640x480':>19s}")
        for full in (False, True):
            print(f"{'bare ' + ('full screen' if full else 'windowed'):24s}{statistics.median(bare[full]):8.1f}")
        for (name, full), runs in games.items():
            fps = statistics.median(f for f, _ in runs)
            cpu = statistics.median(c for _, c in runs)
            ratio = statistics.median(f / b for (f, _), b in zip(runs, bare[full]))
            small = statistics.median(f / b for (f, _), b in zip(runs, bare[False]))
            print(f"{name + (' full screen' if full else ' windowed'):24s}{fps:8.1f}{cpu:14.2f}{ratio:11.2f}"
                  f"{small if full else ratio:19.2f}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
