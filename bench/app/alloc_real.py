#!/usr/bin/env python3
"""Heap allocations per presented frame of the real program, the program's own against the
libraries' (SDL, Mesa, the C++ library's internals), counted by the preloaded shim built from
alloc_shim.cpp. The program is played blind for a while: intro, attract screen, a game with the
button held and the ship sweeping, a pause, and Escape. No screenshots are taken (a screenshot
allocates its pixel block, as it must). Run from the repository under an X server:

  tests/support/with-xvfb.sh python3 bench/app/alloc_real.py build/quorvane build/bench/app/libquorvane_alloc_shim.so
"""

import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
import quorvane_driver as q  # noqa: E402


def log(message):
    print(f"[{time.strftime('%H:%M:%S')}] {message}", flush=True)


def measure(program, shim):
    report = tempfile.NamedTemporaryFile(prefix="quorvane-allocs-", suffix=".csv", delete=False).name
    os.environ["LD_PRELOAD"] = os.path.abspath(shim)
    os.environ["QUORVANE_ALLOC_REPORT"] = report
    game = q.Game(program)
    del os.environ["LD_PRELOAD"]
    marks = {}
    try:
        game.wait_window()
        marks["window"] = game.elapsed()
        time.sleep(9.0)
        marks["attract"] = game.elapsed()
        time.sleep(3.0)
        game.click()
        marks["game"] = game.elapsed()
        game.button(True)
        for sweep in range(12):
            for x in range(40, 620, 20):
                game.aim(x if sweep % 2 == 0 else 660 - x)
                time.sleep(0.05)
        game.button(False)
        game.hold_key("F10", 0.05)
        marks["paused"] = game.elapsed()
        time.sleep(3.0)
        game.hold_key("F10", 0.05)
        marks["resumed"] = game.elapsed()
        time.sleep(5.0)
        marks["end"] = game.elapsed()
        game.hold_key("Escape", 0.2)
        q.check(game.wait_exit() == 0, "the program did not end with 0")
    finally:
        game.close()
    frames = []
    with open(report) as lines:
        for line in lines:
            frame, ms, program_count, library_count = (int(v) for v in line.split(","))
            frames.append((ms / 1000.0, program_count, library_count))
    os.remove(report)
    q.check(frames, "no frames were recorded")
    log(f"{len(frames)} frames; first frame {frames[0][0]:.3f} s after start, "
        f"allocations up to and in it: program {frames[0][1]}, libraries {frames[0][2]}")
    windows = [("intro", marks["window"], marks["attract"]), ("attract", marks["attract"], marks["game"]),
               ("game", marks["game"] + 0.5, marks["paused"]), ("paused", marks["paused"] + 0.3, marks["resumed"]),
               ("game again", marks["resumed"] + 0.3, marks["end"])]
    for name, start, end in windows:
        chosen = [f for f in frames[1:] if start <= f[0] < end]
        if not chosen:
            continue
        ours = sum(f[1] for f in chosen)
        theirs = sum(f[2] for f in chosen)
        log(f"{name:10s} {len(chosen):6d} frames: program {ours} allocations ({ours / len(chosen):.3f} a frame, "
            f"{sum(1 for f in chosen if f[1])} frames with any), libraries {theirs} ({theirs / len(chosen):.2f} a frame)")
    after = frames[1:]
    log(f"marks {marks}; last frame at {frames[-1][0]:.2f} s")
    log(f"all frames after the first: program {sum(f[1] for f in after)}, libraries {sum(f[2] for f in after)}")


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        measure(sys.argv[1], sys.argv[2])
    except q.Failure as failure:
        log(f"FAILED: {failure}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
