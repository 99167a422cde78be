"""Drives the real Quorvane program like a player under an X server (xdotool: mouse moves, a held
button, held keys) and reads the 640 x 480 screenshots it writes with F11.

Everything is found by colour and shape in the pictures the game draws from its data folder:
green aliens on the formation lattice, the grey ship at the bottom, yellow-white bombs, the green
get-ready panel and the red game-over panel.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

PICTURE_W = 640
PICTURE_H = 480
BMP_SIZE = 54 + PICTURE_W * PICTURE_H * 3
WINDOW_TITLE = r"^Quorvane\.\.\.\.$"

# Formation geometry at 640 x 480 on the only difficulty the game uses.
COLUMN_SPACING = 640 * (1.0 / 18)     # 35.56
ROW_SPACING = 480 * (1.0 / 18)        # 26.67
SHIP_Y = 460                          # the ship's centre row


class Failure(Exception):
    """A check of the play test that did not hold."""


def log(message):
    print(f"[{time.strftime('%H:%M:%S')}] {message}", flush=True)


def check(condition, message):
    if not condition:
        raise Failure(message)


class Picture:
    """A 640 x 480 24-bit bottom-up BMP as the game writes it."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        self.path = path
        check(len(self.data) == BMP_SIZE and self.data[:2] == b"BM", f"{path}: not a 640x480 24-bit BMP")
        self.mtime = os.stat(path).st_mtime

    def rgb(self, x, y):
        o = 54 + ((PICTURE_H - 1 - y) * PICTURE_W + x) * 3
        d = self.data
        return d[o + 2], d[o + 1], d[o]

    def row(self, y):
        """The bytes of screen row y (top-down), blue-green-red."""
        o = 54 + (PICTURE_H - 1 - y) * PICTURE_W * 3
        return self.data[o:o + PICTURE_W * 3]

    def count(self, x0, y0, x1, y1, test, step=1):
        n = 0
        for y in range(y0, y1, step):
            r = self.row(y)
            for x in range(x0, x1, step):
                o = x * 3
                if test(r[o + 2], r[o + 1], r[o]):
                    n += 1
        return n

    def same_region(self, other, y0, y1):
        return self.data[54 + (PICTURE_H - y1) * 1920:54 + (PICTURE_H - y0) * 1920] == \
            other.data[54 + (PICTURE_H - y1) * 1920:54 + (PICTURE_H - y0) * 1920]


def is_green(r, g, b):
    return g > 100 and g > r + 40 and g > b + 40


def is_red(r, g, b):
    return r > 150 and r > g + 50 and r > b + 60


def is_digit_yellow(r, g, b):
    return r > 170 and g > 170 and b < 110


def is_metal(r, g, b):
    """The ship's grey hull: bright and hardly coloured (the horizon behind it is strongly blue)."""
    return r > 110 and max(r, g, b) - min(r, g, b) < 45


# ---------------------------------------------------------------------------------------------
# What the pictures show.

def green_mask_profiles(pic, y0, y1):
    cols = [0] * PICTURE_W
    rows = [0] * PICTURE_H
    for y in range(y0, y1):
        r = pic.row(y)
        n = 0
        for x in range(PICTURE_W):
            o = x * 3
            b, g, red = r[o], r[o + 1], r[o + 2]
            if g > 100 and g > red + 40 and g > b + 40:
                cols[x] += 1
                n += 1
        rows[y] = n
    return cols, rows


def lattice_phase(profile, spacing, lo, hi):
    """The offset (lo..lo+spacing) of a lattice of the given spacing that catches most of the profile."""
    best, best_score = lo, -1
    for tenth in range(int(spacing * 10)):
        phase = lo + tenth / 10.0
        score = 0
        centre = phase
        while centre < hi:
            c = int(round(centre))
            for v in range(max(lo, c - 6), min(hi, c + 7)):
                score += profile[v]
            centre += spacing
        if score > best_score:
            best, best_score = phase, score
    return best


def aliens(pic, y0=40, y1=440):
    """The centres of the green aliens: the formation is a lattice of 35.56 x 26.67, so its phase is
    fitted from the column and row profiles of the green pixels and every lattice cell is tested."""
    cols, rows = green_mask_profiles(pic, y0, y1)
    if sum(cols) < 50:
        return []
    px = lattice_phase(cols, COLUMN_SPACING, 0, PICTURE_W)
    py = lattice_phase(rows, ROW_SPACING, y0, y1)
    found = []
    y = py
    while y < y1:
        x = px
        while x < PICTURE_W:
            cx, cy = int(round(x)), int(round(y))
            n = pic.count(max(0, cx - 10), max(y0, cy - 8), min(PICTURE_W, cx + 10), min(y1, cy + 8), is_green)
            if n > 40:
                found.append((x, y))
            x += COLUMN_SPACING
        y += ROW_SPACING
    return found


def ship_x(pic):
    """The centre of the ship's grey hull in the bottom band, or None."""
    counts = [0] * PICTURE_W
    for y in range(444, 478):
        r = pic.row(y)
        for x in range(PICTURE_W):
            o = x * 3
            if is_metal(r[o + 2], r[o + 1], r[o]):
                counts[x] += 1
    # The hull is the widest dense stretch; stars are single pixels.
    best_sum, best_x = 0, None
    window = 30
    run = sum(counts[:window])
    for x in range(PICTURE_W - window):
        if run > best_sum:
            best_sum, best_x = run, x + window / 2.0
        run += counts[x + window] - counts[x]
    return best_x if best_sum > 120 else None


def bombs(pic, y0=60, y1=430):
    """Centres of the falling bombs: compact yellow-white blobs (stars are a pixel or two)."""
    bright = set()
    for y in range(y0, y1):
        r = pic.row(y)
        for x in range(PICTURE_W):
            o = x * 3
            if r[o + 2] > 200 and r[o + 1] > 150 and r[o] > 60:
                bright.add((x, y))
    blobs = []
    while bright:
        seed = bright.pop()
        stack, members = [seed], [seed]
        while stack:
            x, y = stack.pop()
            for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if n in bright:
                    bright.remove(n)
                    stack.append(n)
                    members.append(n)
        if len(members) >= 12:
            xs = [m[0] for m in members]
            ys = [m[1] for m in members]
            width, height = max(xs) - min(xs) + 1, max(ys) - min(ys) + 1
            # A bomb's core is narrow, upright and solid; the planet's thin bright rim is not solid.
            if width <= 10 and height >= 8 and len(members) >= 0.45 * width * height:
                blobs.append((sum(xs) / len(xs), sum(ys) / len(ys)))
    return blobs


def formation(pic):
    """The aliens, above the get-ready panel while it is shown (its letters are green too)."""
    return aliens(pic, 40, 190 if get_ready_panel(pic) else 440)


def lives_box(pic):
    """The yellow pixels of the HUD's lives number (compared between pictures, never read)."""
    return tuple((x, y) for y in range(3, 23) for x in range(540, 584) if is_digit_yellow(*pic.rgb(x, y)))


def get_ready_panel(pic):
    """The big green "GET READY" letters across the middle of the view."""
    return pic.count(130, 196, 510, 250, is_green, 2) > 900


def is_frame_blue(r, g, b):
    return b > 120 and b > r + 60 and b > g + 20


def game_over_panel(pic):
    """The big red "GAME OVER" letters inside the panel's blue frame; the orange hit flash that
    follows a lost life has the red but not the blue upright sides of the frame."""
    letters = pic.count(110, 168, 530, 232, is_red, 2)
    left = pic.count(60, 180, 76, 300, is_frame_blue)
    right = pic.count(564, 180, 580, 300, is_frame_blue)
    return letters > 900 and left > 100 and right > 100


# ---------------------------------------------------------------------------------------------
# The program and the player's hands.

def xdotool(*args, check_result=True):
    result = subprocess.run(["xdotool", *[str(a) for a in args]], capture_output=True, text=True, timeout=20)
    if check_result and result.returncode != 0:
        raise Failure(f"xdotool {' '.join(map(str, args))} failed: {result.stderr.strip()}")
    return result.stdout


class Game:
    """One run of the program in a fresh working folder that sees the build's data folder."""

    def __init__(self, program, arguments=()):
        self.program = os.path.abspath(program)
        self.folder = tempfile.mkdtemp(prefix="quorvane-play-")
        data = os.path.join(os.path.dirname(self.program), "data")
        check(os.path.isdir(data), f"no data folder beside {self.program}: build the quorvane_data target")
        os.symlink(data, os.path.join(self.folder, "data"))
        self.shots = os.path.join(self.folder, "screenshots")
        os.mkdir(self.shots)
        self.output = open(os.path.join(self.folder, "output.txt"), "w+")
        env = dict(os.environ)
        env.setdefault("SDL_AUDIODRIVER", "dummy")
        self.started = time.monotonic()
        self.started_wall = time.time()
        self.process = subprocess.Popen([self.program, *arguments], cwd=self.folder, env=env,
                                        stdout=self.output, stderr=subprocess.STDOUT)
        self.window = None
        self.picture_rect = None
        self.seen = set()
        self.kept = []
        self.held = None
        self.pass_seconds = 0.01

    def elapsed(self):
        return time.monotonic() - self.started

    # The window and how a view position maps onto the screen.
    def wait_window(self, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            check(self.process.poll() is None, f"the program ended at start-up with {self.process.returncode}: "
                  f"{self.program_output()}")
            ids = xdotool("search", "--name", WINDOW_TITLE, check_result=False).split()
            if ids:
                geometry = self.geometry(ids[0])
                if geometry:
                    self.window = ids[0]
                    return geometry
            time.sleep(0.05)
        raise Failure("the main window did not appear")

    def geometry(self, window):
        out = xdotool("getwindowgeometry", "--shell", window, check_result=False)
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        if not {"X", "Y", "WIDTH", "HEIGHT"} <= values.keys():
            return None
        x, y, w, h = (int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        # Full screen shows the 640 x 480 picture scaled with its aspect kept, centred.
        scale = min(w / PICTURE_W, h / PICTURE_H)
        pw, ph = int(PICTURE_W * scale), int(PICTURE_H * scale)
        self.picture_rect = (x + (w - pw) // 2, y + (h - ph) // 2, pw, ph)
        return x, y, w, h

    def screen_point(self, view_x, view_y):
        rx, ry, rw, rh = self.picture_rect
        return rx + -(-view_x * rw // PICTURE_W), ry + -(-view_y * rh // PICTURE_H)

    def aim(self, view_x, view_y=300):
        view_x = max(0, min(PICTURE_W - 1, int(round(view_x))))
        xdotool("mousemove", *self.screen_point(view_x, view_y))

    # Held keys and button: a quick press and release can fall between two polls of the game.
    def hold_key(self, key, seconds=0.2):
        xdotool("keydown", key)
        time.sleep(seconds)
        xdotool("keyup", key)

    def button(self, down):
        xdotool("mousedown" if down else "mouseup", 1)

    def click(self, seconds=0.2):
        self.button(True)
        time.sleep(seconds)
        self.button(False)

    # Screenshots: F11 held briefly writes one file every second pass; the newest one is kept.
    def new_shot_files(self):
        names = [n for n in os.listdir(self.shots) if n.startswith("shot") and n.endswith(".bmp")]
        return [n for n in names if n not in self.seen]

    def wait_shot_files(self, until):
        """Waits until the new files are complete and no more arrive, or until the given time."""
        last_count, stable_since = -1, time.monotonic()
        while time.monotonic() < until:
            fresh = self.new_shot_files()
            if len(fresh) != last_count:
                last_count, stable_since = len(fresh), time.monotonic()
            complete = fresh and all(os.path.getsize(os.path.join(self.shots, n)) == BMP_SIZE for n in fresh)
            if complete and time.monotonic() - stable_since > 0.1:
                return
            time.sleep(0.02)

    def screenshot(self, settle=12.0, hold=0.06):
        check(self.process.poll() is None, f"the program ended with {self.process.returncode}")
        # The key is polled once per frame: on a slow machine a short hold can fall between two
        # frames, so an unseen press is held again, longer each time.
        deadline = time.monotonic() + settle
        while True:
            self.hold_key("F11", hold)
            self.wait_shot_files(min(deadline, time.monotonic() + 1.0))
            if self.new_shot_files() or time.monotonic() >= deadline:
                break
            hold = min(hold * 2, 0.5)
        fresh = sorted(self.new_shot_files(), key=lambda n: int(n[4:-4]))
        if not fresh:
            return None
        self.seen.update(fresh)
        if len(fresh) >= 3:
            # One file every second pass while F11 is down: the files' times give the pass period.
            times = [os.stat(os.path.join(self.shots, n)).st_mtime for n in fresh]
            self.pass_seconds = (times[-1] - times[0]) / (2 * (len(fresh) - 1))
        newest = os.path.join(self.shots, fresh[-1])
        for name in fresh[:-1]:
            os.remove(os.path.join(self.shots, name))
        return Picture(newest)

    # Every picture in turn: while F11 is held the game writes one file every second pass, and each
    # one is read in order, so a stretch of play shorter than the time between two pictures taken one
    # by one (the two-second get-ready pause on a busy machine) still shows in some of them.
    def hold_f11(self):
        xdotool("keydown", "F11")

    def held_pictures(self):
        """The complete pictures written since the last read, oldest first, each read when asked for.
        A read file is removed only once a later one is there: the game writes a missing name again."""
        for name in sorted(self.new_shot_files(), key=lambda n: int(n[4:-4])):
            path = os.path.join(self.shots, name)
            if os.path.getsize(path) != BMP_SIZE:
                return  # still being written: read on the next call
            self.seen.add(name)
            pic = Picture(path)
            if self.held is not None:
                os.remove(self.held)
            self.held = path
            yield pic

    def next_held_pictures(self, timeout=30):
        """Waits for the game to write pictures while F11 is held; returns held_pictures()."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            check(self.process.poll() is None, f"the program ended with {self.process.returncode}")
            if any(os.path.getsize(os.path.join(self.shots, n)) == BMP_SIZE for n in self.new_shot_files()):
                return self.held_pictures()
            time.sleep(0.02)
        raise Failure("no picture came while F11 was held")

    def release_f11(self):
        """F11 up; the pictures the game still writes meanwhile are put aside unread."""
        xdotool("keyup", "F11")
        self.wait_shot_files(time.monotonic() + 1.0)
        for name in self.new_shot_files() + ([os.path.basename(self.held)] if self.held else []):
            self.seen.add(name)
            os.remove(os.path.join(self.shots, name))
        self.held = None

    def keep(self, pic, label):
        """Keeps a picture of the run under a telling name (for a person looking at a failure)."""
        target = os.path.join(self.folder, f"{len(self.kept):02d}-{label}.bmp")
        with open(target, "wb") as f:
            f.write(pic.data)
        self.kept.append(target)

    def poll(self, what, condition, timeout, interval=0.2):
        """Screenshots until condition(picture) holds; returns that picture."""
        deadline = time.monotonic() + timeout
        pic = None
        while time.monotonic() < deadline:
            pic = self.screenshot()
            if pic is not None and condition(pic):
                return pic
            time.sleep(interval)
        raise Failure(f"timed out waiting for {what}")

    def drop_screenshot(self, pic):
        if pic is not None and os.path.exists(pic.path):
            os.remove(pic.path)

    def program_output(self):
        self.output.flush()
        self.output.seek(0)
        return self.output.read()[-2000:]

    def wait_exit(self, timeout=20):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")

    def close(self, keep_folder=False):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.output.close()
        if not keep_folder:
            shutil.rmtree(self.folder, ignore_errors=True)


def quit_with_escape(game):
    """Escape ends the program with exit code 0."""
    game.hold_key("Escape", 0.2)
    code = game.wait_exit()
    check(code == 0, f"exit code {code} after Escape: {game.program_output()}")


def run_plays(usage, *plays):
    """The command line of an end-to-end script, PROGRAM [--keep] (--keep keeps the games' folders):
    each play(program, keep) in turn; the exit status, 0 when all pass."""
    arguments = sys.argv[1:]
    keep = "--keep" in arguments
    if keep:
        arguments.remove("--keep")
    if len(arguments) != 1:
        print(usage, file=sys.stderr)
        return 2
    try:
        for play in plays:
            play(arguments[0], keep)
    except Failure as failure:
        log(f"FAILED: {failure}")
        return 1
    log("passed")
    return 0
