#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into seeds/<target>/ (run from anywhere; the files are
small and kept in the repository, this script only says how they were made)."""
import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def bmp(width, height, triples, declared=None):
    """A 24-bit BMP file: 54 header bytes, then the given pixel bytes."""
    pixels = bytes(b for t in triples for b in t)
    w, h = declared if declared else (width, height)
    header = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 0, 0, 0, 0)
    return header + info + pixels


def tga(width, height, depth, pixels, image_type=None, id_length=0, map_type=0):
    kind = image_type if image_type is not None else (3 if depth == 8 else 2)
    header = struct.pack("<BBBHHBHHHHBB", id_length, map_type, kind, 0, 0, 0, 0, 0, width, height, depth, 0)
    return header + bytes(id_length) + pixels


def text(body, size=12, through_print=False, x=4, y=100, viewport_x=0, viewport_width=160, gl_bits=0):
    """Six parameter bytes, then the text."""
    first = (size & 63) | (64 if through_print else 0)
    return bytes([first, x & 255, y, viewport_x & 255, viewport_width, gl_bits]) + body.encode("latin-1")


def seeds():
    gradient = [(x * 30, y * 30, 128) for y in range(8) for x in range(8)]
    key_row = [(0, 0, 0), (0, 0, 1), (255, 255, 255), (1, 0, 0)]
    yield "bmp", "key_row", b"\x00" + bmp(4, 1, key_row)
    yield "bmp", "key_row_mipmap", b"\x01" + bmp(4, 1, key_row)
    yield "bmp", "key_row_alpha", b"\x02" + bmp(4, 1, key_row)
    yield "bmp", "gradient", b"\x00" + bmp(8, 8, gradient)
    yield "bmp", "padded_rows", b"\x00" + bmp(3, 2, [(9, 8, 7)] * 6 + [(0, 0, 0)])
    yield "bmp", "top_down", b"\x00" + bmp(2, 2, [(1, 2, 3)] * 4, declared=(2, -2))
    yield "bmp", "cut_short", b"\x00" + bmp(16, 16, [(5, 5, 5)] * 10)
    yield "bmp", "header_only", b"\x00" + bmp(0, 0, [])
    yield "bmp", "not_a_picture", b"\x00" + b"GIF89a, certainly not"

    yield "tga", "grey_8", tga(2, 2, 8, bytes([0, 64, 128, 255]))
    yield "tga", "colour_24", tga(4, 2, 24, bytes(range(24)))
    yield "tga", "colour_32", tga(2, 2, 32, bytes([10, 20, 30, 40]) * 4)
    yield "tga", "grey_as_colour", tga(2, 2, 24, bytes(range(12)), image_type=3)
    yield "tga", "image_id", tga(2, 2, 8, bytes(4), id_length=2)
    yield "tga", "run_length", tga(2, 2, 24, bytes(12), image_type=10)
    yield "tga", "colour_map", tga(2, 2, 8, bytes(4), map_type=1)
    yield "tga", "width_1024", tga(1024, 2, 8, bytes(16))
    yield "tga", "width_300", tga(300, 2, 8, bytes(16))
    yield "tga", "depth_16", tga(2, 2, 16, bytes(8))
    yield "tga", "cut_short", tga(8, 8, 32, bytes(40))
    yield "tga", "header_cut", tga(2, 2, 8, b"")[:14]

    rows = "".join("PILOT%d %d %d %d %d\n" % (k, 150000 - 9000 * k, 10 - k // 2, 90 - 5 * k, 1 + k % 3)
                   for k in range(15))
    yield "hiscores", "fifteen_rows", rows.encode()
    yield "hiscores", "three_rows", "ACE 5000 3 80 2\nBEE 4000 2 70 1\nCAT 3000 1 60 3\n".encode()
    yield "hiscores", "twenty_rows", "".join("P%d %d 1 2 3\n" % (k, k) for k in range(20)).encode()
    yield "hiscores", "split_rows", "ACE\n5000\n3 80\n2 BEE 4000 2 70 1\n".encode()
    yield "hiscores", "long_name", "ABCDEFGHIJKLMNOPQRSTUVWXYZ 77 7 70 2\n".encode()
    yield "hiscores", "not_numbers", "ACE abc 3 80 2\nBEE 1 x 2 3\n-5 -6 -7 -8 -9\n".encode()
    yield "hiscores", "markup_name", "\\c(255 0 0)RED 100 1 50 9\n".encode()
    yield "hiscores", "empty", b""

    yield "text", "bold_bonus", text("\\b+Destruction bonus 150")
    yield "text", "tab", text("A\tB")
    yield "text", "newline", text("AB\nD")
    yield "text", "colours", text("\\c(255 0 0)RED\\c(0 255 0)GREEN", through_print=True)
    yield "text", "alpha", text("\\a(255 255 255 128)HALF", gl_bits=0x1F)
    yield "text", "colour_words", text("\\c(255 0 0 and more)X")
    yield "text", "no_code", text("\\x and \\B+ upper")
    yield "text", "italic", text("\\i+slanted\\i- upright\\b-", gl_bits=0x60)
    yield "text", "malformed", text("\\c(1 2\\b\\i\\a(1 2 3)")
    yield "text", "open_colour", text("\\c(10 20 30")
    yield "text", "trailing_backslash", text("end\\", through_print=True)
    yield "text", "right_edge", text("WIDE TEXT PAST THE EDGE\nNEXT", viewport_width=10)
    yield "text", "percent", text("100%% %d %s", through_print=True, gl_bits=0x80)

    for name, line in [("empty", ""), ("size", "-width 800 -height 600"), ("upper", "-WIDTH 800"),
                       ("last_word", "-width"), ("letters", "-width abc"), ("minus", "-width -800"),
                       ("second", "-width abc -width 800"), ("zero", "-width 0"), ("blanks", "    "),
                       ("unknown", "foo bar  baz"), ("tab", "-width\t800"), ("window", "-window -bpp 24"),
                       ("huge", "-width 99999999999 -height 2147483647 -bpp 2147483648")]:
        yield "command_line", name, line.encode()


def main():
    root = os.path.join(HERE, "seeds")
    shutil.rmtree(root, ignore_errors=True)
    for target, name, data in seeds():
        folder = os.path.join(root, target)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
