"""Plays the web page as a player would, in headless Chromium: the intro, the attract screen, a click
into a game that starts the sound (the music and the looping get-ready sound) and locks the pointer,
the get-ready pause, the ship following the mouse, firing into the first wave, a pause (releasing
the pointer) and resume with F10, a screenshot with F11 offered for download, and Escape ending the
program with exit code 0. Every check polls pictures of the canvas (what the page shows) with a
time-out.

Usage: play_test.py WEB_BUILD [KEEP_DIR]
KEEP_DIR receives a picture of every stage, for looking at.
"""
import os
import subprocess
import sys
import tempfile
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'e2e'))
import quorvane_driver as q  # noqa: E402  (the picture readers of the native play test)
from quorvane_driver import check  # noqa: E402
from web_page import Page  # noqa: E402

FIRST_WAVE = 30  # layout 0: two rows of fifteen


# The page's sound voices now playing: channel, length of the sample, whether it loops.
VOICES = """return Module.quorvaneAudio.voices.map(function(v, i) {
    return v && {channel: i, seconds: v.buffer.duration, loop: v.loop}; }).filter(function(v) { return v; })"""


def log(message):
    print('[%s] %s' % (time.strftime('%H:%M:%S'), message), flush=True)


def is_title(r, g, b):
    """The chrome letters of the title: bright and blue (the space behind them is dark)."""
    return b > 200 and r + g + b > 500


def title_shown(pic):
    return pic.count(64, 192, 576, 288, is_title, 2) > 1000


def brightness(pic):
    return sum(pic.data[54::97]) / len(pic.data[54::97])


class Player:
    def __init__(self, build, keep):
        self.page = Page(build, 'quorvane.html')
        self.keep_dir = keep
        self.work = tempfile.mkdtemp(prefix='quorvane-web-play-')
        self.shots = 0
        self.canvas = self.page.driver.find_element('id', 'canvas')

    def picture(self):
        """The canvas as shown, as a 640 x 480 BMP of the game's own screenshot format."""
        png = self.canvas.screenshot_as_png
        path = os.path.join(self.work, 'pic%04d.bmp' % self.shots)
        self.shots += 1
        subprocess.run(['convert', 'png:-', '-type', 'TrueColor', 'BMP3:' + path], input=png, check=True)
        return q.Picture(path)

    def keep(self, pic, label):
        if self.keep_dir:
            subprocess.run(['convert', pic.path, os.path.join(self.keep_dir, label + '.png')], check=True)

    def poll(self, what, condition, timeout, interval=0.1):
        deadline = time.time() + timeout
        while True:
            pic = self.picture()
            if condition(pic):
                return pic
            if time.time() > deadline:
                self.keep(pic, 'failed')
                raise q.Failure('no %s within %g s' % (what, timeout))
            time.sleep(interval)

    def aim(self, x, y=300):
        """The canvas shows one picture pixel per page pixel from the page's top-left corner."""
        actions = ActionBuilder(self.page.driver)
        actions.pointer_action.move_to_location(x, y)
        actions.perform()

    def button(self, down):
        actions = ActionBuilder(self.page.driver)
        if down:
            actions.pointer_action.pointer_down()
        else:
            actions.pointer_action.pointer_up()
        actions.perform()

    def hold_key(self, key, seconds):
        ActionChains(self.page.driver).key_down(key).perform()
        time.sleep(seconds)
        ActionChains(self.page.driver).key_up(key).perform()

    def paused_now(self):
        """Two pictures a quarter of a second apart are the same only while the game is paused."""
        first = self.picture()
        time.sleep(0.25)
        second = self.picture()
        return first.same_region(second, 40, 440), second

    def set_paused(self, wanted):
        """F10 held for less than the 100 ms repeat period toggles once; a missed or doubled toggle
        is seen in the pictures and pressed again."""
        for _ in range(6):
            self.hold_key(Keys.F10, 0.05)
            time.sleep(0.15)
            state, pic = self.paused_now()
            if state == wanted:
                return pic
        raise q.Failure('F10 did not %s the game' % ('pause' if wanted else 'resume'))

    def pointer_locked(self):
        return self.page.script("return document.pointerLockElement === document.getElementById('canvas')")

    def looping_voices(self):
        return len([v for v in self.page.script(VOICES) if v['loop']])

    def wait_looping_voices(self, count, timeout):
        """True once count voices loop, within timeout seconds."""
        deadline = time.time() + timeout
        while self.looping_voices() != count:
            if time.time() > deadline:
                return False
            time.sleep(0.02)
        return True

    def close(self):
        self.page.close()


def play(player):
    pic = player.poll('intro slide', lambda p: brightness(p) > 15 and not title_shown(p), 10)
    player.keep(pic, '1-intro')
    log('the intro shows a slide')

    pic = player.poll('attract screen with the title', title_shown, 30)
    player.keep(pic, '2-attract')
    check(abs((q.ship_x(pic) or 0) - 320) <= 3, 'the ship is not centred on the attract screen')
    log('the attract screen shows the title, the ship in the middle')

    player.aim(320)
    player.button(True)
    time.sleep(0.2)
    player.button(False)
    # The get-ready sound loops only through the two-second pause: it is looked for at once, with the
    # sound layer's cheap reads, before any picture is taken.
    check(player.wait_looping_voices(1, 2), 'the get-ready sound does not play: %s' % player.page.script(VOICES))
    check(player.page.script("return !Module.quorvaneAudio.music.paused"), 'the music did not start on the click')
    log('the click started the sound: the music and the looping get-ready sound play')
    pic = player.poll('get-ready panel', q.get_ready_panel, 5)
    player.keep(pic, '3-get-ready')
    log('a click started a game: the get-ready panel shows')
    check(player.pointer_locked(), 'the click did not lock the pointer to the canvas')

    for x in (150, 480):
        player.aim(x)
        pic = player.poll('ship at x %d' % x, lambda p: abs((q.ship_x(p) or -99) - x) <= 3, 5)
    player.keep(pic, '4-steered')
    log('the ship follows the locked pointer to x 150 and 480')

    pic = player.poll('end of the get-ready pause', lambda p: not q.get_ready_panel(p), 5)
    check(player.looping_voices() == 0, 'the get-ready sound still plays: %s' % player.page.script(VOICES))
    wave = q.formation(pic)
    check(len(wave) == FIRST_WAVE, 'the first wave has %d aliens, not %d' % (len(wave), FIRST_WAVE))
    player.aim(int(min(x for x, _ in wave)) + 2)
    player.button(True)
    try:
        pic = player.poll('a kill', lambda p: len(q.formation(p)) < FIRST_WAVE - 2, 8)
    finally:
        player.button(False)
    player.keep(pic, '5-fired')
    log('firing shot down aliens: %d of %d left' % (len(q.formation(pic)), FIRST_WAVE))

    pic = player.set_paused(True)
    player.keep(pic, '6-paused')
    check(not player.pointer_locked(), 'pausing did not release the pointer')
    player.set_paused(False)
    log('F10 paused (releasing the pointer) and resumed the game')

    player.hold_key(Keys.F11, 0.2)
    deadline = time.time() + 5
    while not player.page.script("return document.querySelector('#shot a') !== null"):
        check(time.time() < deadline, 'no screenshot was offered for download')
        time.sleep(0.1)
    name = player.page.script("return document.querySelector('#shot a').download")
    shot = player.page.read_file('/screenshots/' + name)
    check(len(shot) == q.BMP_SIZE and shot[:2] == b'BM', 'the screenshot is not a 640 x 480 BMP')
    log('F11 wrote %s, offered for download' % name)

    ActionChains(player.page.driver).key_down(Keys.ESCAPE).key_up(Keys.ESCAPE).perform()
    deadline = time.time() + 5
    while 'ended' not in player.page.status():
        check(time.time() < deadline, 'Escape did not end the program')
        time.sleep(0.1)
    check('(0)' in player.page.status(), 'the program ended with %s' % player.page.status())
    errors = [m for m in player.page.console() if 'favicon' not in m and ('ERROR' in m or 'Uncaught' in m)]
    check(not errors, 'the page reported: %s' % errors)
    log('Escape ended the program with exit code 0')


def main():
    keep = sys.argv[2] if len(sys.argv) > 2 else None
    if keep:
        os.makedirs(keep, exist_ok=True)
    player = Player(sys.argv[1], keep)
    try:
        play(player)
    except q.Failure as failure:
        print('FAILED:', failure)
        print('console:', player.page.console())
        return 1
    finally:
        player.close()
    print('web play test passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
