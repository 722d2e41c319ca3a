# Reads a frame shot (a PNG the program writes of what it presents), for the display
# tests. "corner FX FY CX CY" checks that the frame's outermost corner shows the desktop
# (as it shows far from every window) and its caption does not; "crop X0 Y0 X1 Y1" prints
# a digest of that part of the screen; "still X0 Y0 X1 Y1" reads the shot as the program
# keeps writing it and prints the digest once it has stayed the same for STILL_SPAN
# seconds, looked at every STILL_GAP seconds (within STILL_LIMIT seconds; the exit status
# is 1 when the part keeps changing);
# "pixel X Y [X Y ...]" prints the shot's width and height, then the red, green and blue
# of each pixel named, a line each.
# Usage: frame_shot.py SHOT.png corner|crop|still|pixel ...
import hashlib, struct, sys, time, zlib
from itertools import accumulate

STILL_GAP = 0.1
# Longer than a fade step on a loaded machine (the program presents a fade step every few
# tens of milliseconds, and the shot is written at most every 100 ms).
STILL_SPAN = 0.6
STILL_LIMIT = 20


def decode(data, last=None, right=None):
    """The rows of RGBA bytes, down to row `last` and up to column `right` only: each
    pixel is undone from the pixels left of it and above it."""
    pos, idat, width, height = 8, b'', 0, 0
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height = struct.unpack('>II', body[:8])
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4 + 1
    last = height if last is None else min(height, last)
    right = width if right is None else min(width, right)
    rows, prev = [], bytearray(right * 4)
    for y in range(last):
        f, line = raw[y * stride], bytearray(raw[y * stride + 1:y * stride + 1 + right * 4])
        if f == 1:
            for c in range(4):
                line[c::4] = bytes(accumulate(line[c::4], lambda a, b: (a + b) & 255))
        elif f == 2:
            line = bytearray((v + b) & 255 for v, b in zip(line, prev))
        elif f == 3:
            for i in range(len(line)):
                line[i] = (line[i] + ((line[i - 4] if i >= 4 else 0) + prev[i]) // 2) & 255
        elif f == 4:
            for i in range(len(line)):
                a = line[i - 4] if i >= 4 else 0
                b = prev[i]
                c = prev[i - 4] if i >= 4 else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return rows, width, height


def digest(data, x0, y0, x1, y1):
    rows, _, _ = decode(data, y1, x1)
    return hashlib.sha1(b''.join(bytes(rows[y][x0 * 4:x1 * 4]) for y in range(y0, y1))).hexdigest()


def read_whole(path):
    """The shot as a whole file: one the program is still writing does not decode."""
    for _ in range(int(STILL_LIMIT / 0.05)):
        data = open(path, 'rb').read()
        try:
            decode(data, 1, 1)
            if data.endswith(b'IEND\xaeB`\x82'):
                return data
        except (zlib.error, struct.error):
            pass
        time.sleep(0.05)
    raise SystemExit('the shot cannot be read')


path, mode = sys.argv[1], sys.argv[2]
if mode == 'corner':
    fx, fy, cx, cy = map(int, sys.argv[3:7])
    rows, width, height = decode(open(path, 'rb').read())
    def px(x, y): return tuple(rows[y][x * 4:x * 4 + 3])
    desktop = px(width - 2, height - 2)
    assert px(fx, fy) == desktop, (px(fx, fy), desktop)
    assert px(cx, cy) != desktop, (px(cx, cy), desktop)
elif mode == 'pixel':
    points = list(map(int, sys.argv[3:]))
    xs, ys = points[0::2], points[1::2]
    rows, width, height = decode(open(path, 'rb').read(), max(ys) + 1, max(xs) + 1)
    print(width, height)
    for x, y in zip(xs, ys):
        print(*rows[y][x * 4:x * 4 + 3])
elif mode == 'crop':
    print(digest(open(path, 'rb').read(), *map(int, sys.argv[3:7])))
else:
    box = list(map(int, sys.argv[3:7]))
    before, since, until = None, 0, time.monotonic() + STILL_LIMIT
    while time.monotonic() < until:
        looked = time.monotonic()
        now = digest(read_whole(path), *box)
        if now != before:
            before, since = now, looked
        elif looked - since >= STILL_SPAN:
            print(now)
            sys.exit(0)
        time.sleep(STILL_GAP)
    sys.exit(1)
