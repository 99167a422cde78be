#!/usr/bin/env python3
"""End-to-end play in a window and at another size: the real program under its own X server (a
1024 x 768 desktop), played with real input.

  window_play_test.py PROGRAM [--keep]

In a 640 x 480 window (-window -bpp 24, centred at 192, 144): a press of F10 held for 0.15 s pauses
the game (two pictures a quarter second apart are identical and "PAUSED" is written in the middle)
and the next such press resumes it; then the ship shoots an alien of the formation's leftmost column
and one of its rightmost, which only a cursor taken inside the window can reach. Full screen at
800 x 600: F11 writes 800 x 600 files, and on the attract screen the ship waits at x 400, under the
place where the demonstration alien stops, so the demonstration shot climbs straight into it.
"""

import os
import shutil
import sys
import time

import play_test
import quorvane_driver as q
from quorvane_driver import check, log

COLUMN = q.COLUMN_SPACING


# ---------------------------------------------------------------------------------------------
# In a window.

def paused_line(pic):
    """The white letters of "PAUSED" in the middle of the view."""
    return pic.count(270, 226, 370, 252, lambda r, g, b: r > 200 and g > 200 and b > 200) > 80


def press_pause(game, wanted):
    """One press of F10 as a player makes it, 0.15 s; the picture is read once the key is up (a
    frame may fall between the release and the first screenshot, so a moment is left)."""
    game.hold_key("F10", 0.15)
    time.sleep(0.1)
    paused, pic = play_test.paused_now(game)
    check(paused == wanted, f"a 0.15 s press of F10 did not {'pause' if wanted else 'resume'} the game")
    return pic


def edge_column(group, side):
    """The aliens of the formation's leftmost (side -1) or rightmost (side 1) column."""
    edge = min(a[0] for a in group) if side < 0 else max(a[0] for a in group)
    return [a for a in group if abs(a[0] - edge) < COLUMN / 2]


def shoot_edge_column(game, side):
    """The wave starts with two aliens in every column. The ship waits under the lowest alien of the
    edge column where it will be half a second later, the button held; it has reached that column
    when the edge column shows one alien in two pictures running (an alien once shot stays gone; a
    single picture may hide an alien under an explosion)."""
    name = "leftmost" if side < 0 else "rightmost"
    previous, planned, singles = None, 0.0, 0
    deadline = time.monotonic() + 120
    game.button(True)
    try:
        while time.monotonic() < deadline:
            pic = game.screenshot()
            if pic is None:
                continue
            check(not q.game_over_panel(pic), f"the game ended before the {name} column was reached")
            group = q.formation(pic)
            if not group:
                game.drop_screenshot(pic)
                continue
            column = edge_column(group, side)
            singles = singles + 1 if len(column) == 1 and len(group) < play_test.FIRST_WAVE else 0
            if singles >= 2:
                game.keep(pic, f"{name}-column-reached")
                return pic
            current = (pic.mtime, group)
            velocity = play_test.march_velocity(previous, current)
            previous = current
            game.drop_screenshot(pic)
            if time.monotonic() - planned > 0.9:
                target = max(column, key=lambda a: a[1])
                age = max(0.0, time.time() - pic.mtime)
                game.aim(max(1, min(638, play_test.predicted_x(target, group, velocity, age + 0.5))))
                planned = time.monotonic()
        raise q.Failure(f"no alien of the {name} column was shot")
    finally:
        game.button(False)


def play_windowed(program, keep):
    game = q.Game(program, ("-window", "-bpp", "24"))
    ok = False
    try:
        geometry = game.wait_window()
        check(geometry == (192, 144, 640, 480), f"the window is at {geometry}")
        play_test.check_intro(game)
        play_test.wait_attract(game, "attract", 10)
        game.aim(320)
        play_test.start_game(game)
        game.poll("the end of the get-ready pause", lambda p: not q.get_ready_panel(p), 15, interval=0.1)

        pic = press_pause(game, True)
        game.keep(pic, "paused")
        check(paused_line(pic), "no PAUSED line in the middle of the paused picture")
        pic = press_pause(game, False)
        game.keep(pic, "resumed")
        log("one 0.15 s press of F10 paused, the next resumed; PAUSED was shown")

        for side in (-1, 1):
            shoot_edge_column(game, side)
            log(f"an alien of the {'leftmost' if side < 0 else 'rightmost'} column was shot")

        q.quit_with_escape(game)
        ok = True
    finally:
        if keep or not ok:
            log(f"kept for inspection: {game.folder}")
        game.close(keep_folder=keep or not ok)


# ---------------------------------------------------------------------------------------------
# At 800 x 600.

class SizedPicture:
    """A 24-bit bottom-up BMP of any size, as the game writes it."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        check(self.data[:2] == b"BM", f"{path}: not a BMP")
        self.width = int.from_bytes(self.data[18:22], "little")
        self.height = int.from_bytes(self.data[22:26], "little")
        self.size = int.from_bytes(self.data[2:6], "little")
        self.row_bytes = (self.width * 3 + 3) & ~3

    def rgb(self, x, y):
        o = 54 + (self.height - 1 - y) * self.row_bytes + x * 3
        return self.data[o + 2], self.data[o + 1], self.data[o]

    def points(self, x0, y0, x1, y1, test):
        return [(x, y) for y in range(y0, y1) for x in range(x0, x1) if test(*self.rgb(x, y))]


BIG_SIZE = 54 + 800 * 600 * 3


def big_shots(game, hold=0.1):
    """Holds F11 once and returns the pictures it wrote, oldest first, once they are whole."""
    game.hold_key("F11", hold)
    deadline = time.monotonic() + 2.0
    fresh = []
    while time.monotonic() < deadline:
        fresh = sorted(game.new_shot_files(), key=lambda n: int(n[4:-4]))
        if fresh and all(os.path.getsize(os.path.join(game.shots, n)) == BIG_SIZE for n in fresh):
            break
        time.sleep(0.05)
    game.seen.update(fresh)
    return [os.path.join(game.shots, n) for n in fresh]


def centre_of(points):
    return sum(p[0] for p in points) / len(points) if points else None


def demo_alien_x(pic):
    """The demonstration alien flies along the row a third of the view above the bottom: y 400."""
    return centre_of(pic.points(0, 385, 800, 416, q.is_green))


def big_ship_x(pic):
    """The ship's grey hull in the bottom band, where nothing else is grey."""
    hull = pic.points(300, 560, 500, 598, q.is_metal)
    return centre_of(hull) if len(hull) > 120 else None


def shot_x(pic):
    """The demonstration shot in flight between the ship's nose and the caption under the alien: a
    bright yellow-white blob."""
    core = pic.points(300, 455, 500, 545, lambda r, g, b: r > 200 and g > 150 and b > 60)
    return centre_of(core) if len(core) >= 12 else None


def play_800x600(program, keep):
    game = q.Game(program, ("-width", "800", "-height", "600"))
    ok = False
    try:
        game.wait_window()
        deadline = time.monotonic() + 60
        files = []
        while not files and time.monotonic() < deadline:
            time.sleep(0.3)
            files = big_shots(game, 0.2)
        check(files, "F11 wrote no screenshot")
        first = SizedPicture(files[-1])
        check((first.width, first.height, first.size, len(first.data)) == (800, 600, BIG_SIZE, BIG_SIZE),
              f"the screenshot is {first.width} x {first.height}, {len(first.data)} bytes")
        log("F11 wrote an 800 x 600 screenshot")

        # The demonstration alien flies in to x 400 and waits there to be shot, the ship under it at
        # x 400. Every shot seen in flight climbs at x 400; a picture may or may not fall in the
        # tenth of a second the shot flies, so none seen is allowed.
        deadline = time.monotonic() + 150
        met, shots_seen = None, []
        while met is None or (shots_seen == [] and time.monotonic() < met + 10):
            check(time.monotonic() < deadline, "the demonstration alien did not stop at the centre")
            # Once the alien waits, F11 is held through the seconds in which it is shot down.
            for path in big_shots(game, 0.3 if met is None else 4.0):
                pic = SizedPicture(path)
                # Read while the alien waits: other steps of the script flash the whole picture.
                alien = demo_alien_x(pic)
                if alien is not None and abs(alien - 400) <= 3:
                    ship = big_ship_x(pic)
                    check(ship is not None and abs(ship - 400) <= 3, f"{path}: the attract ship is at {ship}, not 400")
                    shot = shot_x(pic)
                    if shot is not None:
                        shots_seen.append(shot)
                        shutil.copyfile(path, os.path.join(game.folder, f"demo-shot-{len(shots_seen)}.bmp"))
                    if met is None:
                        met = time.monotonic()
                        shutil.copyfile(path, os.path.join(game.folder, "demo-alien-waits.bmp"))
                        log(f"the demonstration alien waits at x {alien:.1f} over the ship at x {ship:.1f}")
                os.remove(path)
        check(all(abs(x - 400) <= 4 for x in shots_seen), f"the demonstration shot flew at {shots_seen}")
        log(f"demonstration shot seen in flight {len(shots_seen)} time(s), at x {shots_seen}")

        q.quit_with_escape(game)
        ok = True
    finally:
        if keep or not ok:
            log(f"kept for inspection: {game.folder}")
        game.close(keep_folder=keep or not ok)


def main():
    return q.run_plays(__doc__, play_windowed, play_800x600)


if __name__ == "__main__":
    sys.exit(main())
