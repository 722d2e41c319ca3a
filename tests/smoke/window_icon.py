# Compares the pictures a window gives the desktop in _NET_WM_ICON (per picture its width,
# its height, then rows of straight-alpha ARGB, one pixel per 32-bit item) with the
# program's icon as PNG files of the icon theme: every file must have a picture of its
# size that shows it. Colours are compared premultiplied, within one step of rounding,
# as a picture that went through premultiplied storage comes back; alpha exactly.
# Prints the sizes found; exit status 1 with the reason when a size is missing or
# differs.
# Usage: window_icon.py WINDOW-ID FILE.png [FILE.png ...]
import ctypes
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from frame_shot import decode  # noqa: E402

# Most 32-bit items read: a 256-pixel picture and a few smaller ones.
MAX_ITEMS = 1 << 18
TOLERANCE = 1


def icon_property(window):
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XGetWindowProperty.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
        ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
        ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
        ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    d = x.XOpenDisplay(None)
    if not d:
        sys.exit("no X display")
    kind, fmt = ctypes.c_ulong(), ctypes.c_int()
    count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
    cardinal = 6  # XA_CARDINAL
    x.XGetWindowProperty(d, window, x.XInternAtom(d, b"_NET_WM_ICON", 0), 0, MAX_ITEMS, 0,
                         cardinal, ctypes.byref(kind), ctypes.byref(fmt), ctypes.byref(count),
                         ctypes.byref(after), ctypes.byref(data))
    items = []
    if data.value:
        # Format 32 comes as C longs.
        items = list(ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[:count.value])
        x.XFree(data)
    x.XCloseDisplay(d)
    pictures, at = {}, 0
    while at + 2 <= len(items):
        w, h = items[at], items[at + 1]
        at += 2
        pictures[(w, h)] = [p & 0xFFFFFFFF for p in items[at:at + w * h]]
        at += w * h
    return pictures


def premultiplied(r, g, b, a):
    return tuple((c * a + 127) // 255 for c in (r, g, b)) + (a,)


pictures = icon_property(int(sys.argv[1], 0))
print("sizes", *sorted(f"{w}x{h}" for w, h in pictures))
for path in sys.argv[2:]:
    rows, width, height = decode(open(path, "rb").read())
    shown = pictures.get((width, height))
    if shown is None or len(shown) != width * height:
        sys.exit(f"no {width}x{height} picture for {path}")
    for y in range(height):
        for x in range(width):
            want = premultiplied(*rows[y][x * 4:x * 4 + 4])
            p = shown[y * width + x]
            got = premultiplied((p >> 16) & 255, (p >> 8) & 255, p & 255, p >> 24)
            if got[3] != want[3] or any(abs(u - v) > TOLERANCE for u, v in zip(got, want)):
                sys.exit(f"{width}x{height} differs from {path} at {x},{y}: {got} vs {want}")
