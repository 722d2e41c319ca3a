#!/usr/bin/env python3
"""Times a key press to the first sound it makes, as SDL's disk audio driver writes it.

Usage: sound_latency.py AUDIO_FILE INPUT_LOG KEY

Presses KEY with xdotool and watches AUDIO_FILE (the disk driver's output) for the first
non-zero byte past its size at the press, and INPUT_LOG (the program's ORVELCALC_INPUT_LOG)
for the key's arrival, the reference: what the audio adds to the key's own way into the
program. Prints "<ms to the key's arrival> <ms to the first audio bytes>", or "- -" for
what did not come within 5 s. The press starts xdotool, so both times include its start.
"""
import os
import subprocess
import sys
import time

TIMEOUT_S = 5.0
POLL_S = 0.0005


def size(path):
    try:
        return os.stat(path).st_size
    except OSError:
        return 0


def loud_after(path, offset):
    try:
        with open(path, "rb") as f:
            f.seek(offset)
            data = f.read()
    except OSError:
        return False
    return any(data)


def main():
    audio, log, key = sys.argv[1:4]
    audio_from = size(audio)
    log_from = size(log)
    t0 = time.monotonic()
    subprocess.Popen(["xdotool", "key", key])
    arrived = heard = None
    while time.monotonic() - t0 < TIMEOUT_S and (arrived is None or heard is None):
        now = time.monotonic()
        if arrived is None and size(log) > log_from:
            arrived = now
        if heard is None and size(audio) > audio_from and loud_after(audio, audio_from):
            heard = now
        time.sleep(POLL_S)
    show = lambda t: "-" if t is None else "%.1f" % ((t - t0) * 1000)
    print(show(arrived), show(heard))


if __name__ == "__main__":
    main()
