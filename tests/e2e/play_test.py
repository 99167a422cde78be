#!/usr/bin/env python3
"""End-to-end play test: the real program, full screen under its own X server, played with real
input from start-up to Escape.

  play_test.py PROGRAM [--keep]

--keep leaves the run's folder (named pictures of every stage, the screenshots) in place.

Start-up and the intro (F11 and the button do nothing there), the attract screen, a click into a
game, the get-ready pause, the ship following the mouse, a pause and resume with F10, the first
wave shot away by aiming under the aliens, the second wave's bombs taken until the game is over,
the attract screen again, and Escape with exit code 0. Every check waits by polling screenshots
with a time-out; nothing depends on exact timing. Each check accepts exactly what the game may show at
that moment: where a shot in flight, an explosion or the hit flash may hide part of the picture, the
test either stops firing before it looks or counts what the rules allow, and says which. Where a
stretch of play can be shorter than the time between two screenshots on a busy machine (the
two-second get-ready pause), F11 is held and every picture the game writes is read in turn.
"""

import statistics
import sys
import time

import quorvane_driver as q
from quorvane_driver import check, log

WAVE_COLUMNS = 15      # aliens in a full row
FIRST_WAVE = 30        # layout 0: two rows of fifteen; layout 1 has three
LANDING_LINE = 440     # an alien below this row ends the game by landing


def paused_now(game):
    """Two pictures a quarter of a second apart are identical only while the game is paused (the
    formation marches in every other state of a game)."""
    first = game.screenshot()
    time.sleep(0.25)
    second = game.screenshot()
    check(first is not None and second is not None, "no screenshot while checking the pause")
    same = first.same_region(second, 40, 440)
    game.drop_screenshot(first)
    return same, second


def set_paused(game, wanted):
    """A short press of F10 toggles once; a press that falls between two passes is seen in the
    pictures and pressed again."""
    for _ in range(6):
        game.hold_key("F10", 0.05)
        time.sleep(0.15)
        state, pic = paused_now(game)
        if state == wanted:
            return pic
    raise q.Failure(f"F10 did not {'pause' if wanted else 'resume'} the game")


def check_intro(game):
    """F11 and the left button do nothing during the intro, which lasts at least eight seconds."""
    time.sleep(1.0)
    game.hold_key("F11", 0.2)
    time.sleep(0.5)
    check(not game.new_shot_files(), "F11 wrote a screenshot during the intro")
    game.click()
    first = None
    deadline = time.monotonic() + 60
    while first is None and time.monotonic() < deadline:
        time.sleep(0.3)
        first = game.screenshot(settle=0.4, hold=0.2)
    check(first is not None, "no screenshot: the intro did not end")
    return first


def on_attract_screen(pic):
    """No formation (the attract script's demonstration shows at most three aliens), no game panel,
    and the ship held at x 320 whatever the mouse does."""
    if len(q.formation(pic)) > 3 or q.get_ready_panel(pic) or q.game_over_panel(pic):
        return False
    ship = q.ship_x(pic)
    return ship is not None and abs(ship - 320) <= 3


def wait_attract(game, label, timeout):
    game.aim(100)
    pic = game.poll(f"the attract screen ({label})", on_attract_screen, timeout)
    game.keep(pic, label)


def covered(pic, x, y):
    """Whether a sprite drawn over the aliens (an explosion's fire, a shot, a power-up) fills the
    lattice cell at (x, y): many bright pixels that are not green."""
    cx, cy = int(round(x)), int(round(y))
    return pic.count(max(0, cx - 10), max(0, cy - 8), min(q.PICTURE_W, cx + 10), cy + 8,
                     lambda r, g, b: max(r, g, b) > 170 and not q.is_green(r, g, b)) > 40


def is_whole_wave(pic, group, rows):
    """The aliens form the given number of full rows of fifteen side by side, and nothing else; a
    cell of those rows may instead be covered by a sprite drawn over it, three cells at most (the
    last wave's explosions, the shots still climbing and the falling power-ups are drawn over the
    aliens)."""
    if not group:
        return False
    by_row = {}
    for x, y in group:
        by_row.setdefault(round(y), []).append(x)
    left = min(x for x, _ in group)
    right = max(x for x, _ in group)
    if len(by_row) != rows or abs(right - left - (WAVE_COLUMNS - 1) * q.COLUMN_SPACING) >= 2:
        return False
    hidden = 0
    for y, xs in by_row.items():
        if len(xs) > WAVE_COLUMNS:
            return False
        for column in range(WAVE_COLUMNS):
            x = left + column * q.COLUMN_SPACING
            if any(abs(x - seen) < 2 for seen in xs):
                continue
            if not covered(pic, x, y):
                return False
            hidden += 1
    return hidden <= 3


def start_game(game):
    """The start click, held for half a second so that even a slow pass sees it, and the first
    picture of the get-ready pause. On a busy machine the two-second pause can pass between two
    screenshots taken one by one, so F11 is held from the click on and every picture the game writes
    is read in turn until one shows the panel; F11 stays down for whole_wave."""
    game.hold_f11()
    game.click(0.5)
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        for pic in game.next_held_pictures():
            if q.get_ready_panel(pic):
                game.keep(pic, "get-ready-1")
                return pic
    raise q.Failure("no picture after the start click shows the get-ready panel")


def whole_wave(game, pic, rows, label):
    """The pictures of the get-ready pause, from pic on, until one shows the whole wave: the given
    number of full rows. Firing has stopped before (the button is up, and no shot starts during the
    pause), and no shot hits during the pause, so the wave is whole all through it; but a shot still
    climbing from the last wave, that wave's last explosion or a falling power-up is drawn over the
    aliens and can hide one (counted as covered, see is_whole_wave) or, green, look like one more
    (the picture is passed over). F11 is held from before pic was written, and every picture of the
    pause is read in turn, so a slow machine misses none of them; a pause that ends before one
    picture shows the whole wave fails. F11 goes up at the end."""
    seen = []
    try:
        pictures = iter([pic])
        while True:
            for pic in pictures:
                if not q.get_ready_panel(pic):
                    raise q.Failure(f"no picture of the get-ready pause shows {rows} full rows; aliens seen: {seen}")
                group = q.formation(pic)
                seen.append(len(group))
                if is_whole_wave(pic, group, rows):
                    game.keep(pic, label)
                    return pic, group
            pictures = game.next_held_pictures()
    finally:
        game.release_f11()


def check_ship_follows(game):
    for view_x in (150, 480):
        game.aim(view_x)
        time.sleep(0.2)
        pic = game.poll(f"the ship at x {view_x}",
                        lambda p: (lambda s: s is not None and abs(s - view_x) <= 3)(q.ship_x(p)), 10)
        game.keep(pic, f"ship-at-{view_x}")
        log(f"ship follows the mouse to x {view_x}")


def check_pause(game):
    """Paused, the picture stands still and the mouse is ignored; resumed, the cursor is put back,
    so the ship is where it was, and the formation marches on."""
    game.aim(400)
    time.sleep(0.2)
    game.poll("the ship at x 400", lambda p: (lambda s: s is not None and abs(s - 400) <= 3)(q.ship_x(p)), 10)
    pic = set_paused(game, True)
    game.keep(pic, "paused")
    game.aim(100)
    time.sleep(0.3)
    still = game.screenshot()
    check(still is not None, "no screenshot while paused")
    check(still.same_region(pic, 40, 440), "the picture changed while paused")
    check(abs(q.ship_x(still) - 400) <= 3, "the ship followed the mouse while paused")
    pic = set_paused(game, False)
    game.keep(pic, "resumed")
    ship = q.ship_x(pic)
    check(ship is not None and abs(ship - 400) <= 3, f"after resuming the ship is at {ship}, not at 400")
    # Stop firing before the check: no shot has been fired in this game yet, so the whole first wave
    # is there across the pause; the hit flash of a bomb that takes a life can hide aliens from a
    # picture, so the pictures after resuming are read until one shows the whole wave.
    game.poll("the whole first wave after resuming", lambda p: is_whole_wave(p, q.formation(p), 2), 10, interval=0.1)
    log("F10 paused and resumed the game; the ship stayed at x 400")


def march_velocity(previous, current):
    """Pixels per second of the formation between two pictures: the sideways shift (at most 250
    pixels a second) that lays most aliens of the later picture onto aliens of the earlier one, row
    by row; of equally good shifts the smallest (the lattice repeats every 35.56 pixels)."""
    if previous is None or not previous[1] or not current[1]:
        return 0.0
    dt = current[0] - previous[0]
    if dt <= 0 or dt > 1.5:
        return 0.0
    reach = int(250 * dt) + 1
    best, best_score = 0, -1
    for shift in sorted(range(-reach, reach + 1), key=abs):
        score = sum(1 for x, y in current[1]
                    if any(abs(py - y) < 6 and abs(px + shift - x) < 6 for px, py in previous[1]))
        if score > best_score:
            best, best_score = shift, score
    return best / dt


def predicted_x(alien, group, velocity, seconds):
    """Where an alien will be after the given time: the formation turns at x 16 and 624."""
    x = alien[0]
    left = min(a[0] for a in group)
    right = max(a[0] for a in group)
    travel = velocity * seconds
    if travel > 0 and right + travel > 624:
        travel = (624 - right) - (right + travel - 624)
    elif travel < 0 and left + travel < 16:
        travel = (16 - left) + (16 - (left + travel))
    return x + travel


def clear_first_wave(game):
    """The button stays down, so the ship fires whenever its shot is free. About once a second the
    ship is put where the lowest alien will be half a second later and waits there: the alien
    crosses over it while shots keep coming, so a hit needs no exact timing of the shots.
    Several aliens can go between two pictures, so no count tells that the wave is nearly over, and
    on a busy machine the whole two-second get-ready pause after it can fall between two pictures
    taken one by one: F11 is held all through the wave and every picture the game writes is read in
    turn for the panel (the newest of each reading is the one aimed by). F11 stays down for
    whole_wave."""
    counts = []
    previous = None
    planned = 0.0
    deadline = time.monotonic() + 300
    game.hold_f11()
    game.button(True)
    try:
        while time.monotonic() < deadline:
            pic = None
            for pic in game.next_held_pictures():
                if q.get_ready_panel(pic) and counts and min(counts) < FIRST_WAVE:
                    game.button(False)
                    return pic, counts
            if pic is None:
                continue
            group = q.formation(pic)
            counts.append(len(group))
            fewer = len(counts) > 1 and len(group) < counts[-2]
            if len(counts) == 1 or fewer:
                log(f"aliens left: {len(group)}")
                if len(group) in (FIRST_WAVE - 1, FIRST_WAVE // 2, 1):
                    game.keep(pic, f"aliens-{len(group)}")
            current = (pic.mtime, group)
            velocity = march_velocity(previous, current)
            previous = current
            if group and (fewer or time.monotonic() - planned > 0.9):
                target = max(group, key=lambda a: (a[1], -abs(a[0] - 320)))
                age = max(0.0, time.time() - pic.mtime)
                game.aim(max(8, min(632, predicted_x(target, group, velocity, age + 0.5))))
                planned = time.monotonic()
        game.release_f11()
        raise q.Failure(f"the first wave was not cleared; aliens seen: {counts}")
    finally:
        game.button(False)


def game_over_after_a_lost_life(game, boxes, timeout=6.0):
    """Count what the rules allow: the life that ends the game brings the hit flash, which covers the
    game-over panel for its first 1.3 s of four, so a picture of the panel under the flash does not
    show it. After every lost life the pictures are read quickly for a while (no dodging, which
    takes long on a busy machine) until one shows the panel; None when none does. Lives numbers
    seen meanwhile are added to boxes."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        pic = game.screenshot(settle=2.0)
        if pic is None:
            continue
        if q.lives_box(pic) not in boxes:
            boxes.append(q.lives_box(pic))
        if q.game_over_panel(pic):
            return pic
        game.drop_screenshot(pic)
    return None


def lose_lives(game, start_box):
    """No more shots: the ship sits under the formation and moves under the lowest falling bomb.
    Returns the game-over picture, or when the whole game-over display fell between two pictures
    (four seconds, the first 1.3 under the hit flash; a picture with dodging can take longer on a
    busy machine) the last picture of the game, once the attract screen shows; and the lives
    numbers seen."""
    boxes = []
    last_game = None
    deadline = time.monotonic() + 180
    while time.monotonic() < deadline:
        pic = game.screenshot()
        if pic is None:
            continue
        box = q.lives_box(pic)
        if q.game_over_panel(pic):
            return pic, boxes + ([box] if box not in boxes else [])
        # Count what the rules allow: the game over can fall between two pictures. After a lost life
        # the start's lives number comes back only with the attract screen (no shot is fired, so
        # no extra life is won).
        if len(boxes) > 1 and box == start_box and last_game is not None and on_attract_screen(pic):
            log("the game-over display fell between two pictures; the attract screen is back")
            return last_game, boxes
        if box not in boxes:
            boxes.append(box)
            if len(boxes) > 1:
                log(f"the lives number changed ({len(boxes) - 1} change(s) seen)")
                game.keep(pic, f"lives-change-{len(boxes) - 1}")
                over = game_over_after_a_lost_life(game, boxes)
                if over is not None:
                    return over, boxes
                continue
        falling = [b for b in q.bombs(pic, 120, 450) if b[1] < 452]
        if falling:
            game.aim(max(falling, key=lambda b: b[1])[0])
        else:
            group = q.formation(pic)
            if group:
                game.aim(statistics.mean(a[0] for a in group))
        if last_game is not None:
            game.drop_screenshot(last_game)
        last_game = pic
        time.sleep(0.05)
    raise q.Failure("the game did not end in the second wave")


def play(program, keep):
    game = q.Game(program)
    ok = False
    try:
        geometry = game.wait_window()
        log(f"window {game.window} at {geometry}, picture at {game.picture_rect}")

        first = check_intro(game)
        intro = first.mtime - game.started_wall
        log(f"first screenshot after the intro: {intro:.1f} s after launch")
        check(intro >= 8.0, f"the intro ended after {intro:.1f} s, under 8 s")

        wait_attract(game, "attract", 10)
        log("attract screen: no formation, the ship held at x 320 with the mouse at x 100")

        game.aim(320)
        # Stop firing before the check: the button is only held for the start click.
        pic, group = whole_wave(game, start_game(game), 2, "first-wave")
        rows = sorted({round(a[1]) for a in group})
        check(len(rows) == 2 and abs((rows[1] - rows[0]) - q.ROW_SPACING) <= 2, f"first wave rows at {rows}")
        check(abs(rows[0] - 53.3) <= 6, f"the first wave's top row is at {rows[0]}, not near 53")
        start_box = q.lives_box(pic)
        log(f"get-ready panel with the first wave: {len(group)} aliens in rows {rows}")

        game.poll("the end of the get-ready pause", lambda p: not q.get_ready_panel(p), 15, interval=0.1)
        check_ship_follows(game)
        check_pause(game)

        # Read every picture: F11 is held all through the wave, so the get-ready pause after it is seen
        # however slowly the pictures come, and the test never fires on into the third wave.
        pic, counts = clear_first_wave(game)
        steps = sorted(set(counts), reverse=True)
        # Count what the rules allow: several aliens can go between two pictures (two shots, piercing
        # shots), so the count of the last picture before the panel is not bounded; that the first wave
        # was gone shows in the next wave being laid out, three full rows read below.
        log(f"the get-ready panel came back after a picture with {counts[-1]} aliens")
        check(len([c for c in steps if 0 < c < FIRST_WAVE]) >= 5, f"aliens did not disappear one by one: {steps}")
        game.keep(pic, "get-ready-2")
        # Stop firing before the check: the button went up as soon as the panel was seen.
        pic, second = whole_wave(game, pic, 3, "second-wave")
        log(f"first wave cleared ({len(steps)} different counts seen); second wave of {len(second)} aliens")

        pic, boxes = lose_lives(game, start_box)
        over = q.game_over_panel(pic)
        game.keep(pic, "game-over" if over else "last-picture-of-the-game")
        remaining = q.formation(pic)
        lowest = max((a[1] for a in remaining), default=0)
        # The game ends when the last life is lost, an alien lands or the tenth wave comes: here, in the
        # second wave with the formation high (it steps down 3.2 pixels a turn, so it cannot land between
        # two pictures), with a lives number other than the start's, the lives ran out. Count what the
        # rules allow: a life is protected for only a second after a hit, so two can go between two
        # pictures, and how many numbers were seen on the way is not checked.
        check(lowest < LANDING_LINE - 40, f"the formation had landed (lowest alien at {lowest:.0f})")
        check(len(boxes) > 1, "no life was lost")
        if over:
            check(q.lives_box(pic) != start_box, "the lives number at game over is the one of the start")
        log(f"game over with the formation at y <= {lowest:.0f}: the lives ran out "
            f"({len(boxes)} lives numbers seen)")

        wait_attract(game, "attract-again", 25)
        log("back on the attract screen")

        q.quit_with_escape(game)
        log("Escape: exit code 0")
        ok = True
    finally:
        if not ok:
            log(f"program output: {game.program_output()}")
        if keep or not ok:
            log(f"kept for inspection: {game.folder}")
        game.close(keep_folder=keep or not ok)


def main():
    return q.run_plays(__doc__, play)


if __name__ == "__main__":
    sys.exit(main())
