#!/usr/bin/env python3
"""Soak: the real program played without a break for a long time (ten minutes by default), with its
memory use (resident set, from /proc) sampled at the start of play, every half minute, and at the
end; then Escape, which must end it with exit code 0 and no sanitizer report. A manual measurement
for the sanitizer build (not part of the test suite):

  cmake -S . -B build-sanitize -G Ninja -DQUORVANE_SANITIZE=ON && cmake --build build-sanitize
  tests/support/with-xvfb.sh python3 bench/app/soak.py build-sanitize/quorvane [SECONDS]

The player is blind (no screenshots in the loop, so nothing piles up on disk): it clicks, sweeps the
ship across the view with the button held, lets go now and then, pauses and resumes with F10 and
takes a screenshot with F11 once a minute. Games start, waves are cleared, bombs cost lives, games
end and the attract screen comes back, over and over.
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
import quorvane_driver as q  # noqa: E402


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def log(message):
    print(f"[{time.strftime('%H:%M:%S')}] {message}", flush=True)


def soak(program, seconds):
    game = q.Game(program)
    try:
        game.wait_window()
        time.sleep(10)  # the intro
        first = game.screenshot()
        q.check(first is not None, "no screenshot after the intro")
        start_kib = resident_kib(game.process.pid)
        log(f"start of play: resident {start_kib} KiB")
        samples = [(0.0, start_kib)]
        began = time.monotonic()
        next_sample, next_minute = 30.0, 60.0
        sweep = 0
        while time.monotonic() - began < seconds:
            q.check(game.process.poll() is None, f"the program ended with {game.process.returncode}")
            game.click()                          # starts a game on the attract screen, fires in one
            game.button(True)
            for x in range(40, 620, 20):          # a sweep with the button held
                game.aim(x if sweep % 2 == 0 else 660 - x)
                time.sleep(0.05)
            game.button(False)
            sweep += 1
            game.aim(320)
            time.sleep(0.5)                       # a moment under the formation without firing
            elapsed = time.monotonic() - began
            if elapsed >= next_minute:
                game.hold_key("F10", 0.05)
                time.sleep(1.0)
                game.hold_key("F10", 0.05)
                pic = game.screenshot()
                game.drop_screenshot(pic)
                next_minute += 60.0
            if elapsed >= next_sample:
                kib = resident_kib(game.process.pid)
                samples.append((elapsed, kib))
                log(f"{elapsed:6.0f} s: resident {kib} KiB")
                next_sample += 30.0
        end_kib = resident_kib(game.process.pid)
        samples.append((time.monotonic() - began, end_kib))
        log(f"end of play after {samples[-1][0]:.0f} s: resident {end_kib} KiB "
            f"(start {start_kib} KiB, change {end_kib - start_kib:+d} KiB)")
        game.hold_key("Escape", 0.2)
        code = game.wait_exit(60)
        output = game.program_output()
        q.check(code == 0, f"exit code {code}: {output}")
        q.check("Sanitizer" not in output and "runtime error" not in output, f"sanitizer report: {output}")
        log("Escape: exit code 0, no sanitizer report")
    except q.Failure:
        log(f"program output: {game.program_output()}")
        raise
    finally:
        game.close()


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    seconds = float(sys.argv[2]) if len(sys.argv) == 3 else 600.0
    try:
        soak(sys.argv[1], seconds)
    except q.Failure as failure:
        log(f"FAILED: {failure}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
