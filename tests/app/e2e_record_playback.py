#!/usr/bin/env python3
"""A game recorded under an X server with real input, then played back and timed there.

  e2e_record_playback.py PROGRAM

The program runs windowed with -record: after the intro a click starts a game, the mouse steers
while the button fires, F11 saves screenshots of the score, Escape ends it. Played back with
-playdemo in a fresh folder, the game must end by itself with exit code 0 (every pass's world-state
hash matched) and save the same screenshots, byte for byte: the same score, the same picture. Then
-timedemo plays it as fast as it can and prints its line. Last, a recording ended by an interrupt is
complete, and one whose program was killed plays up to its last whole pass and says it was cut
short. KEEP=1 leaves the run's folders in place.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import quorvane_driver as q  # noqa: E402
from quorvane_driver import check  # noqa: E402

OPTIONS = ["-window", "-bpp", "24"]  # the desktop's depth: no warning box


def log(message):
    print(f"[{time.strftime('%H:%M:%S')}] {message}", flush=True)


def folder_for(program, name):
    folder = tempfile.mkdtemp(prefix=f"quorvane-{name}-")
    os.symlink(os.path.join(os.path.dirname(os.path.abspath(program)), "data"), os.path.join(folder, "data"))
    os.mkdir(os.path.join(folder, "screenshots"))
    return folder


def start(program, folder, options):
    env = dict(os.environ)
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    out = open(os.path.join(folder, "output.txt"), "w+")
    return subprocess.Popen([os.path.abspath(program), *OPTIONS, *options], cwd=folder, env=env, stdout=out,
                            stderr=subprocess.STDOUT), out


def output_of(out):
    out.flush()
    out.seek(0)
    return out.read()


def window_origin():
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        ids = q.xdotool("search", "--name", q.WINDOW_TITLE, check_result=False).split()
        if ids:
            out = q.xdotool("getwindowgeometry", "--shell", ids[0], check_result=False)
            values = dict(line.split("=", 1) for line in out.split() if "=" in line)
            if "X" in values:
                return int(values["X"]), int(values["Y"])
        time.sleep(0.05)
    raise q.Failure("the main window did not appear")


def shots(folder):
    names = sorted(n for n in os.listdir(os.path.join(folder, "screenshots")) if n.endswith(".bmp"))
    result = {}
    for name in names:
        with open(os.path.join(folder, "screenshots", name), "rb") as f:
            result[name] = f.read()
    return result


def record(program, folder):
    process, out = start(program, folder, ["-record", "game.qvd"])
    x0, y0 = window_origin()

    def move(x, y=300):
        q.xdotool("mousemove", x0 + x, y0 + y)

    time.sleep(9.5)  # the intro
    move(320)
    q.xdotool("mousedown", 1)
    # Steer left and right while the button fires, the formation marching overhead.
    for step in range(40):
        move(60 + (step * 97) % 520)
        time.sleep(0.15)
    q.xdotool("mouseup", 1)
    move(320)
    time.sleep(0.3)
    q.xdotool("keydown", "F11")
    time.sleep(0.3)
    q.xdotool("keyup", "F11")
    time.sleep(0.5)
    q.xdotool("keydown", "Escape")
    time.sleep(0.2)
    q.xdotool("keyup", "Escape")
    try:
        code = process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        process.kill()
        raise q.Failure("the recorded game did not end")
    check(code == 0, f"the recorded game ended with {code}: {output_of(out)}")
    return shots(folder)


def play(program, folder, recording, option, expected=0):
    process, out = start(program, folder, [option, recording])
    try:
        code = process.wait(timeout=180)
    except subprocess.TimeoutExpired:
        process.kill()
        raise q.Failure(f"{option} did not end (a message box?): {output_of(out)}")
    text = output_of(out)
    check(code == expected, f"{option} ended with {code}: {text}")
    return text


def record_until(program, folder, number):
    """Records the intro and the attract screen until the signal ends the program."""
    process, out = start(program, folder, ["-record", "game.qvd"])
    window_origin()
    time.sleep(4)
    process.send_signal(number)
    try:
        code = process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        process.kill()
        raise q.Failure(f"signal {number} did not end the program")
    return code


def main():
    program = sys.argv[1]
    folders = []
    try:
        recorded = folder_for(program, "record")
        folders.append(recorded)
        recorded_shots = record(program, recorded)
        size = os.path.getsize(os.path.join(recorded, "game.qvd"))
        check(recorded_shots, "F11 saved no screenshot in the recorded game")
        log(f"recorded: {size} bytes, {len(recorded_shots)} screenshots")

        played = folder_for(program, "play")
        folders.append(played)
        play(program, played, os.path.join(recorded, "game.qvd"), "-playdemo")
        played_shots = shots(played)
        check(sorted(played_shots) == sorted(recorded_shots),
              f"the playback saved {sorted(played_shots)}, the game {sorted(recorded_shots)}")
        for name, data in recorded_shots.items():
            check(played_shots[name] == data, f"{name} differs between the game and its playback")
        log(f"played back to its end: the same {len(played_shots)} screenshots, byte for byte")

        timed = folder_for(program, "time")
        folders.append(timed)
        text = play(program, timed, os.path.join(recorded, "game.qvd"), "-timedemo")
        line = re.search(r"timedemo: (\d+) frames, [0-9.]+ s, [0-9.]+ fps, median [0-9.]+ ms, "
                         r"99th percentile [0-9.]+ ms", text)
        check(line is not None, f"no timedemo line in: {text}")
        check(int(line.group(1)) > 100, f"too few frames: {line.group(0)}")
        log(line.group(0))

        interrupted = folder_for(program, "interrupted")
        folders.append(interrupted)
        code = record_until(program, interrupted, signal.SIGINT)
        check(code == 0, f"an interrupt ended the recorded program with {code}")
        play(program, interrupted, "game.qvd", "-playdemo")
        log("a recording ended by an interrupt is complete and plays to its end")

        killed = folder_for(program, "killed")
        folders.append(killed)
        record_until(program, killed, signal.SIGKILL)
        text = play(program, killed, "game.qvd", "-playdemo", expected=1)
        check(re.search(r"Recording \S*/game.qvd ends after pass \d+: it was cut short.", text) is not None,
              f"a killed recording did not say it was cut short: {text}")
        log(f"a killed recording plays its whole passes: {text.strip()}")
    except q.Failure as failure:
        print(f"FAILED: {failure}", flush=True)
        return 1
    finally:
        for folder in folders:
            if not os.environ.get("KEEP"):
                shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
