#!/usr/bin/env python3
"""The real program against damaged and missing data, driven like a player under Xvfb.

Every data file in turn is missing, empty, cut to half its length and replaced by garbage of its own
length. Each case starts the program windowed (-window -bpp 24: no colour-depth box) in a folder of
its own holding a copy of the data, holds F11 until the first screenshot appears (the intro is over:
screenshots are taken by the game step, which runs from the attract screen on), stays a moment on the
attract screen and ends with Escape:
the program must still be running then, exit with code 0 and write no sanitizer report. Then the
special cases: a read-only data folder, no screenshots folder (F11 held writes nothing), no audio
device, and a second copy started while the first runs.

Every wait polls with a time limit, and F11 is held until its file appears rather than for a set
time. The checks read nothing off the screen: that the program runs, ends with 0 after Escape and
reports nothing holds whatever the timing, so no case needs to stop anything first or to count.

The program lets one copy run per user and display, so each worker has an X server of its own: the
first uses the display this script was started on (if any), the others start private Xvfb servers.
A leak report whose every stack lies outside our sources (the GL driver, D-Bus) is counted and shown
but is not a failure; anything else a sanitizer reports is.

Usage: damaged_data.py --program build/quorvane --data build/data [--workers N] [--only REGEX] [--keep]
"""
import argparse
import os
import queue
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

REPO = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# Every file the program reads: the pictures of the texture set and the two intro slides, the font,
# the eight samples, the music and the high-score table.
DATA_FILES = [
    "back/back1.bmp", "intro1.bmp", "intro2.bmp", "gameover.bmp", "title.bmp", "start.bmp", "scores.bmp",
    "back/icon0.bmp", "back/icon_b.bmp", "back/icon1.bmp", "back/icon2.bmp", "back/icon3.bmp",
    "explosion.bmp", "back/icon_s.bmp", "getready.bmp", "powerup_d.bmp", "powerup_s.bmp", "qt.bmp", "ss.bmp",
    "font.tga",
    "sound/laser.wav", "sound/roidexpl.wav", "sound/gun.wav", "sound/die.wav", "sound/bonus1.wav",
    "sound/lifeup.wav", "sound/warning.wav", "sound/getready.wav", "sound/kelvarn_l1.mp3",
    "hiscore.txt",
]
FORMS = ["missing", "empty", "truncated", "garbage"]

# Windowed at the desktop's depth, so no colour-depth box comes up. The damaged files are tried at a
# quarter of the usual picture: the damage is met at start-up and in the drawing whatever the size,
# and four times fewer pixels per frame keep the whole run short on a small machine.
ARGUMENTS = ["-window", "-bpp", "24"]
SMALL = ["-width", "320", "-height", "240"]
WINDOW_TIMEOUT = 30      # seconds from launch to the program's window
ATTRACT_TIMEOUT = 60     # seconds from the window to the first screenshot (the intro is over)
ATTRACT_STAY = 1.5       # seconds on the attract screen before Escape
EXIT_TIMEOUT = 20        # seconds from Escape to the end of the program
NO_FOLDER_HOLD = 2       # seconds F11 is held on the attract screen with no screenshots folder
SANITIZER = re.compile(r"(Address|Leak|UndefinedBehavior|Memory|Thread)Sanitizer|runtime error:")


class CaseFailed(Exception):
    pass


def without_overrides(command):
    """The command run by the superuser without the capabilities that override file modes."""
    caps = "-dac_override,-dac_read_search,-fowner"
    return ["setpriv", "--inh-caps=" + caps, "--bounding-set=" + caps] + command


# ------------------------------------------------------------------------------------------------
# X servers and input


def start_xvfb():
    """A private Xvfb on a free display: (process, display name)."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                               "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        number = numbers.readline().strip()
    if not number:
        server.kill()
        raise RuntimeError("Xvfb did not start")
    return server, ":" + number


def xdotool(display, *words):
    return subprocess.run(["xdotool", *words], env=dict(os.environ, DISPLAY=display),
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)


def top_windows(display):
    """{window id: name} of the root window's children."""
    out = subprocess.run(["xwininfo", "-root", "-children"], env=dict(os.environ, DISPLAY=display),
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    windows = {}
    for line in out.splitlines():
        match = re.match(r'\s+(0x[0-9a-f]+) (?:"(.*)"|\(has no name\))', line)
        if match:
            windows[match.group(1)] = match.group(2) or ""
    return windows


def wait_for(condition, timeout, step=0.1):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(step)
    return condition()


# ------------------------------------------------------------------------------------------------
# One run of the program


class Run:
    """The program started in a folder, with its standard error kept in a file there."""

    def __init__(self, folder, display, env=None, no_overrides=False, name="stderr.txt", small=False):
        self.folder = folder
        self.display = display
        self.stderr_path = os.path.join(folder, name)
        # Many copies share few processors here: the GL driver draws on each copy's own thread.
        environment = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", MESA_SHADER_CACHE_DISABLE="true",
                           LP_NUM_THREADS="0")
        # In a sanitizer build: leaks are looked for (whatever the caller asked) and judged below from the
        # report itself, so that a leak of the GL driver's neither fails the case nor decides the exit
        # code; a smaller quarantine keeps each copy near 150 MB.
        environment["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=1",
                                                             "quarantine_size_mb=32"]))
        environment["LSAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("LSAN_OPTIONS"), "exitcode=0"]))
        environment.update(env or {})
        command = [PROGRAM] + ARGUMENTS + (SMALL if small else [])
        if no_overrides:
            # The superuser without the capabilities that override file modes: the modes apply to it
            # as to any owner. (Becoming another user instead would need every folder above the case
            # and the program to be open to that user, which a closed root or home folder is not.)
            command = without_overrides(command)
        with open(self.stderr_path, "wb") as err:
            self.process = subprocess.Popen(command, cwd=folder, env=environment, stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=err)
        self.started = time.monotonic()

    def window(self):
        found = wait_for(lambda: self.process.poll() is not None or
                         xdotool(self.display, "search", "--pid", str(self.process.pid)).stdout.split(),
                         WINDOW_TIMEOUT, 0.2)
        if self.process.poll() is not None or not found:
            raise CaseFailed("no window (exit code %s)" % self.process.poll())
        return found[0]

    def alive(self, what):
        if self.process.poll() is not None:
            raise CaseFailed("ended by itself %s with exit code %d" % (what, self.process.returncode))

    def hold_f11_until_shot(self, timeout):
        shot = os.path.join(self.folder, "screenshots", "shot0.bmp")
        xdotool(self.display, "keydown", "F11")
        try:
            found = wait_for(lambda: os.path.exists(shot) or self.process.poll() is not None, timeout)
        finally:
            xdotool(self.display, "keyup", "F11")
        self.alive("before the attract screen")
        if not found:
            raise CaseFailed("no screenshot within %d s: the attract screen never came" % timeout)

    def escape(self):
        self.alive("on the attract screen")
        xdotool(self.display, "keydown", "Escape")
        time.sleep(0.1)
        xdotool(self.display, "keyup", "Escape")
        try:
            code = self.process.wait(EXIT_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise CaseFailed("still running %d s after Escape" % EXIT_TIMEOUT)
        if code != 0:
            raise CaseFailed("exit code %d" % code)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def check_stderr(self, notes):
        with open(self.stderr_path, "rb") as err:
            text = err.read().decode("utf-8", "replace")
        if not SANITIZER.search(text):
            return
        ours, foreign = judge_report(text)
        if ours:
            raise CaseFailed("sanitizer report, see %s:\n%s" % (self.stderr_path, ours[:3000]))
        notes.append("%d leak(s) outside our code" % foreign)


def judge_report(text):
    """(the report parts that concern our code, the number of leaks wholly outside it). Every error
    report concerns us; a leak does when a frame above the allocator (frame 0) lies in our sources
    or in the program."""
    blocks = re.split(r"\n(?=(?:Direct|Indirect) leak of )", text)
    ours, foreign = [], 0
    for block in blocks:
        if re.match(r"(?:Direct|Indirect) leak of ", block):
            stack = block.split("\n\n")[0]
            frames = re.findall(r"^\s*#([0-9]+) (.*)$", stack, re.M)
            if any(int(n) > 0 and (REPO + "/" in frame or PROGRAM in frame) for n, frame in frames):
                ours.append(stack)
            else:
                foreign += 1
        elif re.search(r"ERROR: (Address|Memory|Thread)Sanitizer|runtime error:|SUMMARY: UndefinedBehavior", block):
            ours.append(block)
    return "\n".join(ours), foreign


# ------------------------------------------------------------------------------------------------
# Case folders


def link_or_copy(source, target):
    try:
        os.link(source, target)
    except OSError:
        shutil.copy2(source, target)


def make_folder(base, name, copy=False, screenshots=True):
    folder = os.path.join(base, re.sub(r"[^A-Za-z0-9_.-]+", "_", name))
    os.makedirs(folder)
    # Linked files are never written: a damaged file is replaced, not changed.
    shutil.copytree(DATA, os.path.join(folder, "data"), copy_function=shutil.copy2 if copy else link_or_copy)
    if screenshots:
        os.mkdir(os.path.join(folder, "screenshots"))
    return folder


def damage(folder, relative, form):
    path = os.path.join(folder, "data", relative)
    with open(path, "rb") as original:
        content = original.read()
    os.unlink(path)
    if form == "missing":
        return
    if form == "empty":
        content = b""
    elif form == "truncated":
        content = content[:len(content) // 2]
    else:
        content = random.Random(relative).randbytes(len(content))
    with open(path, "wb") as out:
        out.write(content)


def listing(folder):
    names = set()
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            names.add(os.path.relpath(os.path.join(root, name), folder))
    return names


# ------------------------------------------------------------------------------------------------
# The cases: each takes (folder base, display, notes) and raises CaseFailed


def cputime(pid):
    """Processor seconds the process has used so far: shown with each case, a measure of the load."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def play_and_quit(run, notes):
    try:
        run.window()
        shown = time.monotonic()
        run.hold_f11_until_shot(ATTRACT_TIMEOUT)
        notes.append("window %.1f s, attract %.1f s, cpu %.2f" % (shown - run.started, time.monotonic() - run.started, cputime(run.process.pid)))
        time.sleep(ATTRACT_STAY)
        run.escape()
    finally:
        run.stop()
    run.check_stderr(notes)


def damaged_case(relative, form):
    def case(base, display, notes):
        folder = make_folder(base, "%s-%s" % (relative, form))
        damage(folder, relative, form)
        play_and_quit(Run(folder, display, small=True), notes)
        return folder
    return case


def intact_case(base, display, notes):
    folder = make_folder(base, "intact")
    play_and_quit(Run(folder, display), notes)
    return folder


def no_audio_case(base, display, notes):
    folder = make_folder(base, "no-audio-device")
    play_and_quit(Run(folder, display, env={"SDL_AUDIODRIVER": "nonexistent"}), notes)
    return folder


def read_only_case(base, display, notes):
    """Files 0444 and folders 0555; when we are root, run without the capabilities that let root
    write anyway."""
    folder = make_folder(base, "read-only-data", copy=True)
    os.chmod(folder, 0o755)
    os.chmod(os.path.join(folder, "screenshots"), 0o777)
    data = os.path.join(folder, "data")
    for root, dirs, files in os.walk(data):
        for name in files:
            os.chmod(os.path.join(root, name), 0o444)
    for root, dirs, files in os.walk(data, topdown=False):
        for name in dirs:
            os.chmod(os.path.join(root, name), 0o555)
    os.chmod(data, 0o555)
    no_overrides = os.geteuid() == 0
    if no_overrides:
        notes.append("run without file-mode overrides")
    # The mode must really apply to the program, or the case shows nothing.
    probe = ["sh", "-c", 'echo >> "$1"', "sh", os.path.join(data, "font.tga")]
    probe = subprocess.run(without_overrides(probe) if no_overrides else probe,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if probe.returncode == 0:
        raise CaseFailed("the read-only data could still be written")
    try:
        play_and_quit(Run(folder, display, no_overrides=no_overrides), notes)
    finally:
        for root, dirs, files in os.walk(data):
            os.chmod(root, 0o755)
    return folder


def no_screenshots_case(base, display, notes):
    """The screenshots folder goes away on the attract screen (reached as in every case, by the first
    screenshot): F11 then held writes nothing anywhere. Made again with F11 still held, the folder
    gets a screenshot at once, which shows that the held key was being seen all along."""
    folder = make_folder(base, "no-screenshots-folder")
    screenshots = os.path.join(folder, "screenshots")
    run = Run(folder, display)
    try:
        run.window()
        run.hold_f11_until_shot(ATTRACT_TIMEOUT)
        # The release is seen at the next pass, which may still write a file: the folder goes once
        # its listing has stood still for a second.
        last = None
        for _ in range(30):
            if last == os.listdir(screenshots):
                break
            last = os.listdir(screenshots)
            time.sleep(1)
        shutil.rmtree(screenshots)
        before = listing(folder)
        xdotool(display, "keydown", "F11")
        try:
            time.sleep(NO_FOLDER_HOLD)
            run.alive("with F11 held and no screenshots folder")
            written = listing(folder) - before
            if written:
                raise CaseFailed("wrote %s with no screenshots folder" % sorted(written))
            os.mkdir(screenshots)
            if not wait_for(lambda: os.listdir(screenshots), 15):
                raise CaseFailed("F11 was not seen: no screenshot 15 s after the folder was made again")
        finally:
            xdotool(display, "keyup", "F11")
        time.sleep(0.5)
        run.escape()
    finally:
        run.stop()
    run.check_stderr(notes)
    return folder


def second_copy_case(base, display, notes):
    """A second copy while the first runs: it ends with exit code 0 after its "FATAL ERROR" box (closed
    here with Return) or the same message on standard error, and the first copy plays on."""
    folder = make_folder(base, "second-copy")
    first = Run(folder, display, name="stderr-first.txt")
    second = None
    try:
        first.window()
        first.hold_f11_until_shot(ATTRACT_TIMEOUT)
        before = set(top_windows(display))
        second = Run(folder, display, name="stderr-second.txt")
        boxes = []
        end = time.monotonic() + WINDOW_TIMEOUT
        while second.process.poll() is None and time.monotonic() < end:
            for window, name in top_windows(display).items():
                if window not in before and name == "FATAL ERROR":
                    if window not in boxes:
                        boxes.append(window)
                    xdotool(display, "key", "--window", window, "Return")
            time.sleep(0.3)
        if second.process.poll() is None:
            raise CaseFailed("the second copy is still running after %d s" % WINDOW_TIMEOUT)
        if second.process.returncode != 0:
            raise CaseFailed("the second copy ended with exit code %d" % second.process.returncode)
        with open(second.stderr_path, "rb") as err:
            told = b"Unable to create main window." in err.read()
        if not boxes and not told:
            raise CaseFailed("the second copy ended without its message")
        notes.append("second copy: %s" % ("FATAL ERROR box" if boxes else "message on standard error"))
        first.alive("after the second copy")
        time.sleep(0.5)
        first.escape()
    finally:
        first.stop()
        if second:
            second.stop()
    first.check_stderr(notes)
    second.check_stderr(notes)
    return folder


def all_cases():
    # The long ones first, so that they do not end up alone at the end.
    cases = [("second copy while the first runs", second_copy_case),
             ("no screenshots folder, F11 held", no_screenshots_case),
             ("read-only data folder", read_only_case),
             ("no audio device", no_audio_case),
             ("intact data", intact_case)]
    for relative in DATA_FILES:
        for form in FORMS:
            cases.append(("data/%s %s" % (relative, form), damaged_case(relative, form)))
    return cases


# ------------------------------------------------------------------------------------------------


def worker(display, jobs, base, results, lock):
    while True:
        try:
            name, case = jobs.get_nowait()
        except queue.Empty:
            return
        started = time.monotonic()
        notes = []
        try:
            folder = case(base, display, notes)
            if not KEEP:
                shutil.rmtree(folder, ignore_errors=True)
            outcome = "ok"
        except CaseFailed as failure:
            outcome = "FAIL: %s" % failure
        except Exception as error:  # a broken case is a failure too, never a pass
            outcome = "FAIL: %s: %s" % (type(error).__name__, error)
        line = "%-4s %-44s %5.1f s%s" % ("ok" if outcome == "ok" else "FAIL", name, time.monotonic() - started,
                                         "  (%s)" % "; ".join(notes) if notes else "")
        with lock:
            results.append((name, outcome))
            print(line if outcome == "ok" else line + "\n     " + outcome[6:], flush=True)


def default_workers():
    """As many copies at once as memory allows (a sanitizer build takes about 200 MB each), at most 16
    and four per processor: the intro's timed holds leave the processors free for the others."""
    available = 4 << 30
    try:
        with open("/proc/meminfo") as info:
            for line in info:
                if line.startswith("MemAvailable:"):
                    available = int(line.split()[1]) << 10
    except OSError:
        pass
    processors = len(os.sched_getaffinity(0))
    return max(2, min(16, 4 * processors, available // (400 << 20)))


def main():
    global PROGRAM, DATA, KEEP
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--workers", type=int, default=int(os.environ.get("DAMAGE_WORKERS", default_workers())))
    parser.add_argument("--only", help="run only the cases whose name matches this regular expression")
    parser.add_argument("--keep", action="store_true", help="keep every case folder")
    options = parser.parse_args()
    PROGRAM, DATA, KEEP = os.path.abspath(options.program), os.path.abspath(options.data), options.keep
    missing = [name for name in DATA_FILES if not os.path.isfile(os.path.join(DATA, name))]
    if missing:
        print("the data folder lacks %s" % missing)
        return 1

    cases = [c for c in all_cases() if not options.only or re.search(options.only, c[0])]
    jobs = queue.Queue()
    for case in cases:
        jobs.put(case)
    base = tempfile.mkdtemp(prefix="quorvane-damage-")
    os.chmod(base, 0o755)
    servers, displays = [], []
    if os.environ.get("DISPLAY"):
        displays.append(os.environ["DISPLAY"])
    results, lock, threads = [], threading.Lock(), []
    started = time.monotonic()
    try:
        while len(displays) < max(1, min(options.workers, len(cases))):
            server, display = start_xvfb()
            servers.append(server)
            displays.append(display)
        for display in displays:
            thread = threading.Thread(target=worker, args=(display, jobs, base, results, lock))
            thread.start()
            threads.append(thread)
        for thread in threads:
            thread.join()
    finally:
        for server in servers:
            server.send_signal(signal.SIGTERM)
            server.wait()
    failed = [name for name, outcome in results if outcome != "ok"]
    print("%d cases, %d failed, %d workers, %.0f s" % (len(results), len(failed), len(displays),
                                                       time.monotonic() - started))
    if not failed and not KEEP:
        shutil.rmtree(base, ignore_errors=True)
    else:
        print("case folders: %s" % base)
    return 1 if failed or len(results) != len(cases) else 0


if __name__ == "__main__":
    sys.exit(main())
