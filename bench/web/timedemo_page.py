#!/usr/bin/env python3
"""The page's frame rate against the native program's: -timedemo of the same whole recorded game
(ten waves, the build's data) in the web page in headless Chromium (WebGL on SwiftShader), and in
the native program on SDL's offscreen driver (Mesa), and the ratio of the two.

  python3 bench/web/timedemo_page.py BUILD WEB_BUILD [--runs N]

BUILD is the native build folder (quorvane, data/, tests/app/make_recordings), WEB_BUILD the web
one (quorvane.html and its files). The game is recorded afresh by the scripted player in a folder
with a copy of the build's data as the page holds it (without the generator's stamp), so that both
play it with the real pictures; the page gets the recording in its file system before it starts.
The page is served cross-origin isolated, where the browser's clock has a grain of 5 microseconds
(0.1 ms elsewhere, which would make most frames' times read 0 or 0.1 ms).
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
from web_page import Page  # noqa: E402

LINE = re.compile(r"timedemo: (\d+) frames, ([0-9.]+) s, ([0-9.]+) fps, median ([0-9.]+) ms, "
                  r"99th percentile ([0-9.]+) ms")
COMMAND = ["-window", "-bpp", "24", "-timedemo"]


def run(command, cwd, env):
    result = subprocess.run(command, cwd=cwd, env=env, capture_output=True, text=True, timeout=1800)
    if result.returncode != 0:
        sys.exit(f"{' '.join(command)} ended with {result.returncode}:\n{result.stdout}{result.stderr}")
    return result.stdout


def native_line(build, folder, env):
    out = run([os.path.join(build, "quorvane"), *COMMAND, "whole_game.qvd"], folder, env)
    match = LINE.search(out)
    if not match:
        sys.exit(f"no timedemo line in:\n{out}")
    return match


def page_line(web_build, recording):
    page = Page(web_build, "quorvane.html", "?" + "&".join(COMMAND + ["/play/whole_game.qvd"]),
                files={"/play/whole_game.qvd": recording}, isolated=True)
    try:
        deadline = time.time() + 1800
        while "ended" not in page.status():
            if time.time() > deadline:
                sys.exit("the page did not end its timed playback")
            time.sleep(1)
        console = page.console()
        code = page.script("return Module.exitCode")
    finally:
        page.close()
    matches = [m for m in (LINE.search(line) for line in console) if m]
    if code != 0 or not matches:
        sys.exit(f"the page ended with {code}:\n" + "\n".join(console))
    return matches[0]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("web_build")
    parser.add_argument("--runs", type=int, default=1)
    args = parser.parse_args()
    build, web_build = os.path.abspath(args.build), os.path.abspath(args.web_build)
    env = dict(os.environ)
    env.setdefault("SDL_VIDEODRIVER", "offscreen")
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    if not env.get("DISPLAY"):
        # The single-instance rendezvous is named after the display, which the offscreen driver lacks.
        env["DISPLAY"] = f"timedemo-page-{os.getpid()}"

    folder = tempfile.mkdtemp(prefix="quorvane-timedemo-page-")
    try:
        shutil.copytree(os.path.join(build, "data"), os.path.join(folder, "data"),
                        ignore=shutil.ignore_patterns(".generated"))
        run([os.path.join(build, "tests", "app", "make_recordings"), "--gtest_filter=*/whole_game"], folder, env)
        with open(os.path.join(folder, "whole_game.qvd"), "rb") as f:
            recording = f.read()
        print(f"recording: a whole game of ten waves, {len(recording)} bytes")

        native, web = [], []
        for _ in range(args.runs):
            match = native_line(build, folder, env)
            print(f"native ({env['SDL_VIDEODRIVER']}): {match.group(0)}")
            native.append(float(match.group(3)))
            match = page_line(web_build, recording)
            print(f"page (Chromium, SwiftShader): {match.group(0)}")
            web.append(float(match.group(3)))
        game, page = statistics.median(native), statistics.median(web)
        print(f"median of {args.runs}: native {game:.1f} fps, page {page:.1f} fps, "
              f"the page runs at {page / game:.2f} of the native rate")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
