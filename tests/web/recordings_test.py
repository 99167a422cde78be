"""Recorded games played in the page, each to its end with every pass's world-state hash matching:
the kept recordings (made without data) in the playback page, in a folder of the page without data
as they were made, the page read as hidden so that nothing is drawn (the frames' steps alone must
keep the game); and a game recorded afresh by the native scripted player with the build's data, as
an installed game has it, in the player's page with its data, at real speed and drawn, the page
fetching the recording from beside it as a player's would. The long ones play with -timedemo,
which checks every pass as -playdemo does, and must count every pass of the recording. A copy with
the hash of one pass changed must be told to differ at exactly that pass, in a FATAL ERROR box and
on standard error, with exit code 1.

Usage: recordings_test.py WEB_BUILD NATIVE_BUILD RECORDINGS
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from web_page import Page

VIEW = ['-window', '-bpp', '24']  # the options the recordings were made with (a 640 x 480 view)
TIMED_LINE = re.compile(r'timedemo: (\d+) frames, [0-9.]+ s, [0-9.]+ fps')
PROBLEMS = ('Recording', 'Playback', 'FATAL')  # in what the program tells on standard error or in a box

BOX = """var shown = document.getElementById('box').style.display === 'block';
return shown ? [document.getElementById('box-title').textContent, document.getElementById('box-text').textContent]
             : null"""


def varint(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7f) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def pass_hash_offsets(data):
    """Where each pass's two bytes of hash lie in a recording (pass 0 first)."""
    at = 8
    _, at = varint(data, at)  # format version
    for _ in range(2):  # program version, command line
        length, at = varint(data, at)
        at += length
    _, at = varint(data, at)  # view width, height
    _, at = varint(data, at)
    files, at = varint(data, at)
    for _ in range(files):
        length, at = varint(data, at)  # path, size, hash
        _, at = varint(data, at + length)
        at += 8
    offsets = []
    values = {0: 1, 1: 1, 2: 2, 3: 2, 4: 3, 5: 1}  # varints after the tag, by kind (PASS and END apart)
    while True:
        kind, gap = data[at] >> 5, data[at] & 31
        at += 1
        if gap == 31:
            _, at = varint(data, at)
        if kind in values:
            for _ in range(values[kind]):
                _, at = varint(data, at)
        elif kind == 6:
            offsets.append(at)
            at += 2
        else:
            count, at = varint(data, at)
            assert at == len(data) and count == len(offsets), 'the recording reader went astray'
            return offsets


def damaged(data, pass_number):
    """The recording with the first byte of that pass's hash changed."""
    copy = bytearray(data)
    copy[pass_hash_offsets(data)[pass_number]] ^= 0x5a
    return bytes(copy)


def play(build, page_name, path, word, data, option, seconds, hidden):
    """Plays the recording, put at path in the page's file system (None: beside the page, for the
    page to fetch), as the command line's word, in a page seen (or, hidden, not seen): exit code
    (None when it did not end in time), the console's lines and the boxes shown."""
    if path is None:
        with open(os.path.join(build, word), 'wb') as f:
            f.write(data)
    page = Page(build, page_name, '?' + '&'.join(VIEW + [option, word]), files=path and {path: data}, hidden=hidden)
    try:
        boxes, deadline = [], time.time() + seconds
        while 'ended' not in page.status():
            box = page.script(BOX)
            if box:
                boxes.append(tuple(box))
                page.driver.find_element('id', 'box-ok').click()
            if time.time() > deadline:
                return None, page.console(), boxes
            time.sleep(0.5)
        box = page.script(BOX)
        if box:
            boxes.append(tuple(box))
        return page.script('return Module.exitCode'), page.console(), boxes
    finally:
        page.close()


def check_matches(build, page_name, path, word, data, option, seconds, hidden=False):
    code, console, boxes = play(build, page_name, path, word, data, option, seconds, hidden)
    told = [line for line in console if any(word in line for word in PROBLEMS)]
    if code is None:
        return 'did not end within %d s' % seconds
    if code != 0 or told or boxes:
        return 'exit code %s, told %r, boxes %r' % (code, told, boxes)
    if option == '-timedemo':
        timed = [TIMED_LINE.search(line) for line in console]
        frames = [int(m.group(1)) for m in timed if m]
        passes = len(pass_hash_offsets(data)) - 1  # pass 0 is the start-up, before the timed passes
        if frames != [passes]:
            return 'timed frames %r, the recording has %d passes' % (frames, passes)
    return None


def check_differs(build, page_name, path, word, data, option, seconds, pass_number, hidden=False):
    code, console, boxes = play(build, page_name, path, word, damaged(data, pass_number), option, seconds, hidden)
    text = 'Recording differs from this game at pass %d (tick ' % pass_number
    if code != 1 or not any(text in line for line in console):
        return 'exit code %s, console %r' % (code, console[-5:])
    if len(boxes) != 1 or boxes[0][0] != 'FATAL ERROR' or not boxes[0][1].startswith(text):
        return 'boxes %r' % boxes
    return None


def record_with_data(native, work):
    """The scripted player's game 'pauses', recorded natively in a folder with the build's data as
    an installed game has it (without the generator's stamp)."""
    shutil.copytree(os.path.join(native, 'data'), os.path.join(work, 'data'),
                    ignore=shutil.ignore_patterns('.generated'))
    env = dict(os.environ, SDL_VIDEODRIVER='offscreen', SDL_AUDIODRIVER='dummy')
    subprocess.run([os.path.join(native, 'tests', 'app', 'make_recordings'), '--gtest_filter=*/pauses'], cwd=work,
                   env=env, check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(work, 'pauses.qvd'), 'rb') as f:
        return f.read()


def main():
    build, native, kept = (os.path.abspath(folder) for folder in sys.argv[1:4])
    work = tempfile.mkdtemp(prefix='quorvane-web-recordings-')
    try:
        recordings = {}
        for name in ['pauses', 'attract', 'lost_to_bombs', 'power_ups', 'whole_game']:
            with open(os.path.join(kept, name + '.qvd'), 'rb') as f:
                recordings[name + '.qvd'] = f.read()
        fresh = record_with_data(native, work)
        # The player's page served from a folder of its own, with the recording beside it.
        served = os.path.join(work, 'served')
        os.mkdir(served)
        for name in ['quorvane.html', 'quorvane.js', 'quorvane.wasm', 'quorvane.data']:
            os.symlink(os.path.join(build, name), os.path.join(served, name))
        # what, the check, then the folder served, its page, the file in the page (None: fetched), the
        # command line's name of it, the recording, the option, the time-out in seconds and what else
        # the check needs. The playback page's names are relative to its folder /play.
        # The kept ones play timed in a page that reads as hidden: no frame is drawn, as in a minimised
        # window, so the frames' steps alone must keep the game the recorded one. The two played at
        # real speed draw every frame.
        cases = [('kept %s, -timedemo, hidden' % name, check_matches, build, 'playback.html', '/play/' + name, name,
                  data, '-timedemo', 600, True) for name, data in recordings.items()]
        pauses = recordings['pauses.qvd']
        cases += [
            ('kept pauses.qvd, -playdemo', check_matches, build, 'playback.html', '/play/pauses.qvd', 'pauses.qvd',
             pauses, '-playdemo', 300),
            ('kept pauses.qvd, pass 1000 changed', check_differs, build, 'playback.html', '/play/pauses.qvd',
             'pauses.qvd', pauses, '-timedemo', 300, 1000, True),
            ('with data, -playdemo', check_matches, served, 'quorvane.html', None, 'game.qvd', fresh, '-playdemo',
             300),
            ('with data, pass 900 changed', check_differs, served, 'quorvane.html', None, 'game.qvd', fresh,
             '-timedemo', 300, 900),
        ]
        failures = 0
        for what, check, *arguments in cases:
            started = time.time()
            problem = check(*arguments)
            print('%-38s %s (%.0f s)' % (what, problem or 'as expected', time.time() - started), flush=True)
            failures += problem is not None
        return 1 if failures else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
