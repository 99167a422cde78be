#!/usr/bin/env python3
"""Frame rate of the real program playing a whole recorded game, side by side with the bare frame
(clear, 200 textured quads, swap at 640 x 480, bench/render/bare_frame.cpp), under a private Xvfb with
Mesa's software renderer, where the swap is not paced by any refresh.

Each round runs, one after the other: the bare frame, the game windowed (-window -bpp 24) and the
game full screen (640 x 480 shown scaled on the 1024 x 768 screen). The game plays a recording of a
whole game of ten waves, made afresh by the scripted player (tests/app/make_recordings), with
-timedemo: as fast as it can, with no vsync and none of the waits of a live game, so that nothing
caps its loop. The measured stretch starts once the intro is over (SKIP_FRAMES presented) and lasts
--seconds, or to the end of the playback. Frames are stamped by a preloaded shim at every
SDL_GL_SwapWindow (frame_shim.cpp), which also keeps the count so far where this script reads it; the
CPU time of the program (all its threads, Mesa's rasteriser threads among them, and its main thread,
which makes the GL calls, alone) and of the X server (which takes every presented picture) are read
from /proc around the measured stretch. Full screen, the X server takes 1024 x 768 pictures where the
bare frame gives it 640 x 480 ones.

  python3 bench/render/frame_rate.py BUILD_DIR [--rounds N] [--seconds S] [--cpus 14,15]
                                    [--program NAME=PATH ...]

--program runs other builds of the game in the same rounds (each windowed and full screen), for
figures before and after a change under the same load; by default the game is BUILD_DIR/quorvane.
--cpus pins the X server and the programs to those cores (taskset). The figures printed per kind:
frames per second, CPU milliseconds per frame (program + X server), and the ratio of each game run
to the bare run of the same round.
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import struct
import time

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
GAME_TITLE = r"^Quorvane\.\.\.\.$"
BARE_TITLE = r"^Bare frame$"
SKIP_FRAMES = 1000  # the recorded game's intro is over after about 750 frames


def cpu_seconds(pid, thread=False):
    """User and system time so far of a process and all its threads, or of its main thread alone."""
    with open(f"/proc/{pid}/task/{pid}/stat" if thread else f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def start_xvfb(pin):
    reader, writer = os.pipe()
    server = subprocess.Popen(pin + ["Xvfb", "-displayfd", str(writer), "-screen", "0", "1024x768x24",
                                     "-nolisten", "tcp", "-noreset"], pass_fds=(writer,),
                              stderr=subprocess.DEVNULL)
    os.close(writer)
    with os.fdopen(reader) as f:
        number = f.readline().strip()
    if not number:
        raise SystemExit("frame_rate: Xvfb did not start")
    return server, ":" + number


def xdotool(display, *arguments):
    return subprocess.run(["xdotool", *arguments], env=dict(os.environ, DISPLAY=display),
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout


def wait_end(process):
    """Waits for the program to end, and kills it after 15 s."""
    try:
        process.wait(timeout=15)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def wait_for_window(display, title, process, limit=30.0):
    started = time.monotonic()
    while time.monotonic() - started < limit and process.poll() is None:
        if xdotool(display, "search", "--onlyvisible", "--name", title).strip():
            return True
        time.sleep(0.05)
    return False


def frames_so_far(path):
    """The frames the shim has counted so far; 0 before its first."""
    try:
        with open(path, "rb") as f:
            data = f.read(8)
    except FileNotFoundError:
        return 0
    return struct.unpack("q", data)[0] if len(data) == 8 else 0


def sample(process, xvfb):
    """Now, and the CPU seconds so far of the program, its main thread and the X server."""
    return (time.monotonic_ns(), cpu_seconds(process.pid), cpu_seconds(process.pid, True), cpu_seconds(xvfb.pid))


def one_run(kind, program, arguments, display, xvfb, pin, folder):
    report = os.path.join(folder, "frames.txt")
    count = os.path.join(folder, "count.bin")
    for path in (report, count):
        if os.path.exists(path):
            os.remove(path)
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", LD_PRELOAD=arguments.shim,
               QUORVANE_FRAME_REPORT=report, QUORVANE_FRAME_COUNT=count)
    env.pop("SDL_VIDEODRIVER", None)
    game = kind != "bare"
    window = ["-window", "-bpp", "24"] if kind.endswith("window") else ["-bpp", "24"]
    command = [program] + window + ["-timedemo", "whole_game.qvd"] if game else [arguments.bare]
    process = subprocess.Popen(pin + command, cwd=folder, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        if not wait_for_window(display, GAME_TITLE if game else BARE_TITLE, process):
            raise SystemExit(f"frame_rate: no window for {kind}")
        if game:
            while process.poll() is None and frames_so_far(count) < SKIP_FRAMES:
                time.sleep(0.01)
        else:
            time.sleep(1.5)
        first = last = sample(process, xvfb)
        while process.poll() is None and (last[0] - first[0]) / 1e9 < arguments.seconds:
            time.sleep(0.05)
            try:
                last = sample(process, xvfb)
            except (FileNotFoundError, ProcessLookupError):
                break  # the playback ended: the stretch ends at the last sample
    finally:
        if game and process.poll() is None:
            xdotool(display, "keydown", "Escape")
            time.sleep(0.1)
            xdotool(display, "keyup", "Escape")
        if process.poll() is None and not game:
            process.send_signal(signal.SIGTERM)
        wait_end(process)
    t0, c0, m0, x0 = first
    t1, c1, m1, x1 = last
    with open(report) as f:
        stamps = [int(line) for line in f]
    frames = sum(1 for s in stamps if t0 <= s < t1)
    seconds = (t1 - t0) / 1e9
    if frames == 0:
        raise SystemExit(f"frame_rate: {kind} presented no frame in the measured stretch")
    return {"fps": frames / seconds, "program_ms": (c1 - c0) * 1000 / frames, "main_ms": (m1 - m0) * 1000 / frames,
            "xserver_ms": (x1 - x0) * 1000 / frames}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=8.0)
    parser.add_argument("--cpus", default="")
    parser.add_argument("--program", action="append", default=[])
    arguments = parser.parse_args()
    build = os.path.abspath(arguments.build)
    programs = [tuple(p.split("=", 1)) for p in arguments.program] or [("game", os.path.join(build, "quorvane"))]
    arguments.bare = os.path.join(build, "bench", "render", "bare_frame")
    arguments.shim = os.path.join(build, "bench", "render", "libquorvane_frame_shim.so")
    for path in [arguments.bare, arguments.shim] + [path for _, path in programs]:
        if not os.path.exists(path):
            raise SystemExit(f"frame_rate: {path} is missing (build first)")
    pin = ["taskset", "-c", arguments.cpus] if arguments.cpus else []

    folder = tempfile.mkdtemp(prefix="quorvane-frames-")
    shutil.copytree(os.path.join(build, "data"), os.path.join(folder, "data"))  # the high scores stay ours
    subprocess.run([os.path.join(build, "tests", "app", "make_recordings"), "--gtest_filter=*/whole_game"],
                   cwd=folder, env=dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy"),
                   stdout=subprocess.DEVNULL, check=True)
    xvfb, display = start_xvfb(pin)
    runs = [("bare", None)]
    for name, path in programs:
        runs += [(name + " window", os.path.abspath(path)), (name + " fullscreen", os.path.abspath(path))]
    kinds = [kind for kind, _ in runs]
    results = {kind: [] for kind in kinds}
    try:
        for round_number in range(arguments.rounds):
            for kind, program in runs:
                result = one_run(kind, program, arguments, display, xvfb, pin, folder)
                results[kind].append(result)
                print(f"round {round_number + 1} {kind:20s} {result['fps']:7.1f} fps  cpu/frame "
                      f"{result['program_ms'] + result['xserver_ms']:6.2f} ms (program {result['program_ms']:.2f}"
                      f" of which main thread {result['main_ms']:.2f}, + X server {result['xserver_ms']:.2f})",
                      flush=True)
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(folder, ignore_errors=True)

    where = f"pinned to cores {arguments.cpus}" if arguments.cpus else f"{os.cpu_count()} cores"
    print(f"\nmedians of {arguments.rounds} rounds, {arguments.seconds:g} s each, {where}:")
    print(f"{'':20s}{'fps':>8s}{'cpu ms/frame':>14s}{'program':>9s}{'main':>7s}{'X server':>10s}{'game/bare':>11s}")
    for kind in kinds:
        runs = results[kind]
        fps = statistics.median(r["fps"] for r in runs)
        program = statistics.median(r["program_ms"] for r in runs)
        main_thread = statistics.median(r["main_ms"] for r in runs)
        xserver = statistics.median(r["xserver_ms"] for r in runs)
        total = statistics.median(r["program_ms"] + r["xserver_ms"] for r in runs)
        ratio = "" if kind == "bare" else "{:11.2f}".format(statistics.median(
            g["fps"] / b["fps"] for g, b in zip(runs, results["bare"])))
        print(f"{kind:20s}{fps:8.1f}{total:14.2f}{program:9.2f}{main_thread:7.2f}{xserver:10.2f}{ratio}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
