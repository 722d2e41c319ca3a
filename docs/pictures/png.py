#!/usr/bin/env python3
"""Cuts the program's windows out of a shot of the screen, for docs/pictures/make.sh.

Usage: png.py crop SCREEN.png OUT.png
The picture is the box around everything that differs from the desktop's plain colour
(the screen's top-left pixel), with a margin, as 8-bit RGB.
"""
import struct
import sys
import zlib

MARGIN = 16


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise SystemExit(f"{path}: only 8-bit RGB or RGBA, not interlaced")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                best = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + best) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def crop(screen, out):
    width, height, channels, rows = read_png(screen)
    desktop = rows[0][:3]
    left, top, right, bottom = width, height, 0, 0
    for y, row in enumerate(rows):
        for x in range(width):
            if row[x * channels:x * channels + 3] != desktop:
                left, right = min(left, x), max(right, x + 1)
                top, bottom = min(top, y), max(bottom, y + 1)
    if right == 0:
        raise SystemExit("the screen shows nothing but the desktop")
    left, top = max(0, left - MARGIN), max(0, top - MARGIN)
    right, bottom = min(width, right + MARGIN), min(height, bottom + MARGIN)
    cut = []
    for row in rows[top:bottom]:
        pixels = row[left * channels:right * channels]
        if channels == 4:
            pixels = b"".join(pixels[i:i + 3] for i in range(0, len(pixels), 4))
        cut.append(pixels)
    write_png(out, right - left, bottom - top, cut)


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] != "crop":
        raise SystemExit(__doc__)
    crop(*sys.argv[2:])
