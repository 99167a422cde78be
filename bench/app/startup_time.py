#!/usr/bin/env python3
"""Start-up time of the real program, observed from outside: from launch to the main window being
mapped, and to the first frame on screen that is not black. The program changes nothing for this;
the X server is read with libX11 (through ctypes): the window tree for the window, and the screen's
pixels for the picture.

The intro starts black (its first frame is drawn before the first fade step), so "first non-black
frame" is the frame after the first fade step of the intro, one 50 ms step after the first frame.

  tests/support/with-xvfb.sh python3 bench/app/startup_time.py build/quorvane [RUNS]
"""

import ctypes
import ctypes.util
import os
import statistics
import subprocess
import sys
import tempfile
import time

IS_VIEWABLE = 2
Z_PIXMAP = 2
ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class Screen:
    def __init__(self):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                      ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                      ctypes.POINTER(ctypes.c_uint)]
        self.x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        self.x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.x.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x.XSetErrorHandler.argtypes = [ctypes.c_void_p]
        self.x.XSetErrorHandler.restype = ctypes.c_void_p
        # A window can go away between listing and asking about it: such errors are ignored.
        self.ignore_errors = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
        self.x.XSetErrorHandler(ctypes.cast(self.ignore_errors, ctypes.c_void_p))
        self.display = self.x.XOpenDisplay(None)
        if not self.display:
            raise SystemExit("no X display")
        self.root = self.x.XDefaultRootWindow(self.display)

    def game_window_mapped(self, title=b"Quorvane...."):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.display, self.root, ctypes.byref(root), ctypes.byref(parent),
                                 ctypes.byref(children), ctypes.byref(count)):
            return False
        found = False
        for i in range(count.value):
            name = ctypes.c_char_p()
            if self.x.XFetchName(self.display, children[i], ctypes.byref(name)) and name.value == title:
                attributes = XWindowAttributes()
                self.x.XGetWindowAttributes(self.display, children[i], ctypes.byref(attributes))
                found = attributes.map_state == IS_VIEWABLE
            if name:
                self.x.XFree(ctypes.cast(name, ctypes.c_void_p))
        if children:
            self.x.XFree(ctypes.cast(children, ctypes.c_void_p))
        return found

    def screen_lit(self):
        """Whether any pixel of the screen is not black."""
        width = self.x.XDisplayWidth(self.display, 0)
        height = self.x.XDisplayHeight(self.display, 0)
        image = self.x.XGetImage(self.display, self.root, 0, 0, width, height, ALL_PLANES, Z_PIXMAP)
        if not image:
            return False
        content = image.contents
        data = ctypes.string_at(content.data, content.bytes_per_line * content.height)
        # XDestroyImage is a macro; the image's data and record were made by Xlib's malloc.
        self.x.XFree(ctypes.cast(content.data, ctypes.c_void_p))
        self.x.XFree(ctypes.cast(image, ctypes.c_void_p))
        return any(data)


def one_run(program, screen):
    folder = tempfile.mkdtemp(prefix="quorvane-startup-")
    data = os.path.join(os.path.dirname(os.path.abspath(program)), "data")
    if os.path.isdir(data):
        os.symlink(data, os.path.join(folder, "data"))
    env = dict(os.environ, SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
    started = time.monotonic()
    process = subprocess.Popen([os.path.abspath(program)], cwd=folder, env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mapped = lit = None
    try:
        while time.monotonic() - started < 30 and lit is None:
            now = time.monotonic() - started
            if mapped is None and screen.game_window_mapped():
                mapped = now
            if mapped is not None and screen.screen_lit():
                lit = time.monotonic() - started
            time.sleep(0.001)
    finally:
        process.terminate()
        process.wait()
        subprocess.run(["rm", "-rf", folder])
    return mapped, lit


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    runs = int(sys.argv[2]) if len(sys.argv) == 3 else 5
    screen = Screen()
    mapped_times, lit_times = [], []
    for run in range(runs):
        mapped, lit = one_run(sys.argv[1], screen)
        print(f"run {run + 1}: window mapped after {mapped * 1000:.0f} ms, first non-black frame after "
              f"{lit * 1000:.0f} ms" if mapped and lit else f"run {run + 1}: mapped {mapped}, lit {lit}", flush=True)
        if mapped and lit:
            mapped_times.append(mapped)
            lit_times.append(lit)
        time.sleep(0.5)
    if lit_times:
        print(f"median of {len(lit_times)}: window mapped {statistics.median(mapped_times) * 1000:.0f} ms, "
              f"first non-black frame {statistics.median(lit_times) * 1000:.0f} ms "
              f"(min {min(lit_times) * 1000:.0f}, max {max(lit_times) * 1000:.0f})")
    return 0 if lit_times else 1


if __name__ == "__main__":
    sys.exit(main())
