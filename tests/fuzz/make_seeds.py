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


def varint(value):
    out = bytearray()
    while value >= 0x80:
        out.append(value & 0x7F | 0x80)
        value >>= 7
    out.append(value)
    return bytes(out)


def signed(value):
    return varint((value << 1) ^ (value >> 63) if value < 0 else value << 1)


def string(data):
    return varint(len(data)) + data


def demo_header(files=(), version=1, command_line=b"-window -record game.qvd"):
    """A recording's header: magic, version, program version, command line, 640 x 480, data files."""
    out = b"QVDEMO\r\n" + varint(version) + string(b"1.0") + string(command_line) + varint(640) + varint(480)
    out += varint(len(files))
    for path, size, digest in files:
        out += string(path) + varint(size) + struct.pack("<Q", digest)
    return out


def record(kind, gap, payload=b""):
    """A record: tag byte with the gap (extended past 30), then the payload."""
    if gap <= 30:
        return bytes([kind << 5 | gap]) + payload
    return bytes([kind << 5 | 31]) + varint(gap - 31) + payload


TICK, KEY, CURSOR, CURSOR_SET, MESSAGE, CHANNEL, PASS, END = range(8)


def demo_body():
    """Start-up, then three passes with a read of every kind and a pump that delivers two messages."""
    body = record(CURSOR_SET, 0, signed(320) + signed(240)) + record(TICK, 0, signed(100000))
    body += record(PASS, 1, b"\x34\x12")
    body += record(TICK, 0, signed(16)) + record(KEY, 40, varint(1)) + record(CURSOR, 1, signed(-20) + signed(60))
    body += record(MESSAGE, 0, varint(0x0006) + varint(1) + signed(0))
    body += record(MESSAGE, 0, varint(0x0102) + varint(27) + signed(0))
    body += record(CHANNEL, 1, signed(4)) + record(PASS, 2, b"\xef\xbe")
    body += record(TICK, 0, signed(-3)) + record(KEY, 3, varint(1)) + record(CHANNEL, 0, signed(-5))
    body += record(PASS, 0, b"\x00\x00")
    return body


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

    body = demo_body()
    yield "demo", "three_passes", demo_header() + body + record(END, 0, varint(3))
    yield "demo", "cut_short", demo_header() + body[:-5]
    yield "demo", "with_data", demo_header([(b"data/a.bmp", 3, 1), (b"data/b.wav", 70000, 2**63)]) + body
    yield "demo", "long_pass", demo_header() + record(TICK, 500, signed(1)) + record(PASS, 1000, b"ab")
    yield "demo", "other_version", demo_header(version=2) + body
    yield "demo", "no_passes", demo_header() + record(END, 0, varint(0))
    yield "demo", "not_a_recording", b"QVDEMO\n\nnot really"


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
