#!/usr/bin/env python3
"""Frame rate of the real program in a wave in play, side by side with the bare frame (clear, 200
textured quads, swap at 640 x 480, bench/render/bare_frame.cpp), under a private Xvfb with Mesa's
software renderer, where the swap is not paced by any refresh.

Each round runs, one after the other: the bare frame, the game windowed (-window -bpp 24) and the
game full screen (640 x 480 shown scaled on the 1024 x 768 screen). The game is played as a player
would with xdotool: the left button held from the start (the click that starts the game as soon as
the intro is over, then firing all the time) and the mouse swept across the screen, which steers the
ship under the formation. Frames are stamped by a preloaded shim at every SDL_GL_SwapWindow
(frame_shim.cpp); the CPU time of the program (all its threads, Mesa's rasteriser threads among
them, and its main thread, which makes the GL calls, alone) and of the X server (which takes every
presented picture) are read from /proc around the measured stretch.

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
import threading
import time

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
GAME_TITLE = r"^Quorvane\.\.\.\.$"
BARE_TITLE = r"^Bare frame$"
INTRO_SECONDS = 10.0  # the intro lasts about 8 s; the game then starts at once (button held)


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


def wait_for_window(display, title, process, limit=30.0):
    started = time.monotonic()
    while time.monotonic() - started < limit and process.poll() is None:
        if xdotool(display, "search", "--onlyvisible", "--name", title).strip():
            return True
        time.sleep(0.05)
    return False


class Sweep(threading.Thread):
    """Moves the mouse from side to side across the screen's middle band until stopped."""

    def __init__(self, display):
        super().__init__(daemon=True)
        self.display = display
        self.stopped = threading.Event()

    def run(self):
        x, step = 300, 24
        while not self.stopped.wait(0.1):
            x += step
            if x < 200 or x > 824:
                step = -step
            xdotool(self.display, "mousemove", str(x), "500")


def one_run(kind, program, arguments, display, xvfb, pin, folder):
    report = os.path.join(folder, "frames.txt")
    if os.path.exists(report):
        os.remove(report)
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", LD_PRELOAD=arguments.shim,
               QUORVANE_FRAME_REPORT=report)
    env.pop("SDL_VIDEODRIVER", None)
    game = kind != "bare"
    command = [arguments.bare] if not game else [program] + (["-window", "-bpp", "24"]
                                                               if kind.endswith("window") else [])
    xdotool(display, "mousemove", "512", "384")
    process = subprocess.Popen(pin + command, cwd=folder, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    sweep = None
    try:
        if not wait_for_window(display, GAME_TITLE if game else BARE_TITLE, process):
            raise SystemExit(f"frame_rate: no window for {kind}")
        if game:
            xdotool(display, "mousedown", "1")
            sweep = Sweep(display)
            sweep.start()
            time.sleep(INTRO_SECONDS)
        else:
            time.sleep(1.5)
        t0, c0, m0, x0 = (time.monotonic_ns(), cpu_seconds(process.pid), cpu_seconds(process.pid, True),
                          cpu_seconds(xvfb.pid))
        time.sleep(arguments.seconds)
        t1, c1, m1, x1 = (time.monotonic_ns(), cpu_seconds(process.pid), cpu_seconds(process.pid, True),
                          cpu_seconds(xvfb.pid))
    finally:
        if sweep:
            sweep.stopped.set()
            sweep.join()
            xdotool(display, "mouseup", "1")
        if game and process.poll() is None:
            xdotool(display, "keydown", "Escape")
            time.sleep(0.1)
            xdotool(display, "keyup", "Escape")
        if process.poll() is None and not game:
            process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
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
