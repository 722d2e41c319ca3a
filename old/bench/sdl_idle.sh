#!/usr/bin/env bash
# The running program on a virtual X display: time from start to the first presented
# frame, and the processor time it uses over 10 idle seconds.
# Usage: bench/sdl_idle.sh [PROGRAM] [SKIN.ovskin] (default build/src/orvelcalc and the
# built-in skin). With a skin archive (for instance the sample Glass.ovskin from
# build/tests/sample-skins), the program runs on a program folder of its own that holds
# that skin and a settings file choosing it.
set -euo pipefail
. "$(dirname "$0")/program_start.sh"
program=${1:-build/src/orvelcalc}
skin=${2:-}
home=
if [ -n "$skin" ]; then
  home=$(mktemp -d)
  mkdir -p "$home/Skins"
  cp "$skin" "$home/Skins/"
  name=$(basename "$skin" .ovskin)
  printf '[General]\r\nSkinName=%s\r\nSubStyleName=Skin\r\n' "$name" >"$home/OrvelCalc.ini"
  export ORVELCALC_HOME=$home
fi
idle_seconds=10
display=${ORVEL_IDLE_DISPLAY:-:97}
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; [ -n "${prog:-}" ] && kill $prog 2>/dev/null; rm -f "$err"; [ -n "$home" ] && rm -rf "$home"' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
err=$(mktemp)
DISPLAY=$display ORVELCALC_PRESENTER=sdl ORVELCALC_REPORT_FIRST_FRAME=1 SDL_AUDIODRIVER=dummy "$program" 2>"$err" &
prog=$!
wait_first_frame "$err"
report_idle_cpu "$prog" "$idle_seconds"
awk '/^VmHWM/ { printf "peak memory: %.1f MB resident\n", $2 / 1024 }' "/proc/$prog/status"
