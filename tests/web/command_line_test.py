"""The page's command line (the words of its address's query) and its message boxes, which show as
an overlay and never stop the game: a windowed game at the default depth warns and plays on, the
desktop's own depth does not warn, another picture size gives the canvas that size, and a size no
mode offers ends the program after its fatal message.

Usage: command_line_test.py WEB_BUILD
"""
import sys
import time

from web_page import Page

DEPTH_WARNING = 'Your requested color depth and desktop do not match.\nUsing your current desktop color depth.'
MODE_FATAL = 'Your requested video mode is unavailable.\nPlease request different video mode settings.'

# query, the boxes expected (title, text), canvas size and mode while running (None: the program ends)
CASES = [
    ('?-window', [('WARNING', DEPTH_WARNING)], (640, 480, 'window')),
    ('?-window&-bpp&24', [], (640, 480, 'window')),
    ('?-width&800&-height&600', [], (800, 600, 'fullscreen')),
    ('?-width&2000', [('FATAL ERROR', MODE_FATAL)], None),
]

BOXES = """var shown = document.getElementById('box').style.display === 'block';
return shown ? [document.getElementById('box-title').textContent, document.getElementById('box-text').textContent]
             : null"""
CANVAS = """var c = document.getElementById('canvas');
return [c.width, c.height, c.dataset.mode, c.style.visibility]"""


def run(build, query, boxes, running):
    page = Page(build, 'quorvane.html', query)
    try:
        deadline = time.time() + 20
        # Wait until the program has started (the canvas shows) or ended.
        while page.script(CANVAS)[3] != 'visible' and 'ended' not in page.status():
            if time.time() > deadline:
                return 'the program neither started nor ended: %s' % page.console()
            time.sleep(0.1)
        seen = []
        while True:
            box = page.script(BOXES)
            if not box:
                break
            seen.append(tuple(box))
            page.driver.find_element('id', 'box-ok').click()
        if seen != boxes:
            return 'boxes %r, expected %r' % (seen, boxes)
        if running is None:
            while 'ended' not in page.status():
                if time.time() > deadline:
                    return 'the program did not end'
                time.sleep(0.1)
            return None
        time.sleep(1.0)  # a second of passes: the program plays on after its boxes
        if 'ended' in page.status():
            return 'the program ended: %s' % page.status()
        width, height, mode, visibility = page.script(CANVAS)
        if (width, height, mode) != running or visibility != 'visible':
            return 'canvas %r, expected %r' % ((width, height, mode, visibility), running)
        return None
    finally:
        page.close()


def main():
    failures = 0
    for query, boxes, running in CASES:
        problem = run(sys.argv[1], query, boxes, running)
        print('%-26s %s' % (query, problem or 'as expected'))
        failures += problem is not None
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
