"""Draws the fixed frames natively (SDL's offscreen driver, Mesa) and in the web page (WebGL through
Chromium's SwiftShader) and compares them pixel by pixel.

Usage: frame_compare.py NATIVE_BUILD WEB_BUILD [OUT_DIR]
NATIVE_BUILD holds web_frame_scenes and data/; WEB_BUILD holds frame_scenes.html. Writes both
frames of each scene as BMP files into OUT_DIR (default: a folder of its own) for looking at.
"""
import os
import subprocess
import sys
import tempfile
import time

from web_page import Page

SCENES = ['intro', 'attract', 'wave', 'gameover', 'getready', 'hiscores', 'mipmaps']
WIDTH, HEIGHT = 640, 480
# Rasterisers and texture filters differ in their last bits: a channel may differ a little anywhere,
# and edges of quads that fall on pixel centres may go either way.
CHANNEL_TOLERANCE = 16   # a pixel matches when every channel is within this
MISMATCH_LIMIT = 0.001   # share of pixels allowed to differ by more


def pixels(bmp):
    if len(bmp) != 54 + WIDTH * HEIGHT * 3 or bmp[:2] != b'BM':
        raise ValueError('not a 640 x 480 24-bit BMP of the screenshot writer')
    return bmp[54:]


def native_frames(build, out):
    work = tempfile.mkdtemp(prefix='quorvane-frames-')
    os.symlink(os.path.join(os.path.abspath(build), 'data'), os.path.join(work, 'data'))
    os.mkdir(os.path.join(work, 'screenshots'))
    # The offscreen driver needs no display; the display's name is still part of the single-instance
    # rendezvous, so a name of its own keeps any other copy of the game on this machine out of the way.
    env = dict(os.environ, SDL_VIDEODRIVER='offscreen', SDL_AUDIODRIVER='dummy',
               DISPLAY=':quorvane-frames-%d' % os.getpid())
    subprocess.run([os.path.join(os.path.abspath(build), 'web_frame_scenes')], cwd=work, env=env, check=True,
                   stdout=subprocess.DEVNULL, timeout=60)
    frames = {}
    for scene in SCENES:
        with open(os.path.join(work, 'screenshots', scene + '.bmp'), 'rb') as f:
            frames[scene] = f.read()
        with open(os.path.join(out, 'native_' + scene + '.bmp'), 'wb') as f:
            f.write(frames[scene])
    return frames


def web_frames(build, out):
    page = Page(build, 'frame_scenes.html')
    try:
        deadline = time.time() + 60
        while 'ended' not in page.status():
            if time.time() > deadline:
                raise RuntimeError('the frame page did not finish: %s' % page.console())
            time.sleep(0.2)
        if '(0)' not in page.status():
            raise RuntimeError('the frame page failed: %s %s' % (page.status(), page.console()))
        frames = {}
        for scene in SCENES:
            frames[scene] = page.read_file('/screenshots/%s.bmp' % scene)
            with open(os.path.join(out, 'web_' + scene + '.bmp'), 'wb') as f:
                f.write(frames[scene])
        return frames
    finally:
        page.close()


def compare(native, web):
    a, b = pixels(native), pixels(web)
    mismatched = worst = 0
    total = 0
    for i in range(0, len(a), 3):
        d = max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2]))
        total += d
        worst = max(worst, d)
        if d > CHANNEL_TOLERANCE:
            mismatched += 1
    return mismatched / (WIDTH * HEIGHT), worst, total / (WIDTH * HEIGHT)


def main():
    native_build, web_build = sys.argv[1], sys.argv[2]
    out = sys.argv[3] if len(sys.argv) > 3 else tempfile.mkdtemp(prefix='quorvane-compare-')
    os.makedirs(out, exist_ok=True)
    native = native_frames(native_build, out)
    web = web_frames(web_build, out)
    failed = False
    for scene in SCENES:
        share, worst, mean = compare(native[scene], web[scene])
        ok = share <= MISMATCH_LIMIT
        failed |= not ok
        print('%-9s %s: %.3f%% of pixels beyond %d, largest difference %d, mean %.3f' % (
            scene, 'same' if ok else 'DIFFERENT', 100 * share, CHANNEL_TOLERANCE, worst, mean))
    print('frames in', out)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
