#!/usr/bin/env bash
# Idle processor time of the program on the x11 presenter for every shipped skin and the
# usual sets of windows, on a virtual X display with a window manager (openbox), at each
# screen size: the built-in skin, Amber (glass frames), Graphite and its sub-style Slate;
# the main window alone, with the scientific keypad and the log window shown, with the
# options window open, and minimised to the tray (started with -tray, on a desktop whose
# panel has a system tray). Each case starts the program on a fresh program folder, waits
# until the start has settled and measures the processor time of the program's own
# process (its threads' scheduler counts) over the idle seconds.
#
# Usage: bench/x11_idle_skins.sh [PROGRAM...] (default build/src/orvelcalc). Programs
# given side by side (an older build beside a newer one) are measured one after the other
# in each case, in the same run, and printed as columns.
# BENCH_IDLE_SECONDS (default 10), BENCH_IDLE_SIZES (default "1280x1024 3840x2160"),
# BENCH_IDLE_SKINS (default "builtin Amber Graphite Slate"), BENCH_IDLE_SETS (default
# "alone keypad+log options tray"), BENCH_IDLE_CM=1 adds a compositing manager,
# BENCH_PANEL names the panel helper giving the desktop a system tray (default the test
# build's desktop_panel beside the first program).
set -uo pipefail
cd "$(dirname "$0")/.."
. tests/smoke/xvfb.sh
. bench/program_start.sh
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(build/src/orvelcalc)
idle_seconds=${BENCH_IDLE_SECONDS:-10}
sizes=${BENCH_IDLE_SIZES:-1280x1024 3840x2160}
skins=${BENCH_IDLE_SKINS:-builtin Amber Graphite Slate}
sets=${BENCH_IDLE_SETS:-alone keypad+log options tray}
# Goals in per cent of one core, by screen width.
goal_for() { [ "${1%%x*}" -gt 2000 ] && echo 2 || echo 0.5; }
# Seconds the start is given to settle after the windows of the case stand (fades, the
# tray's hand-over, the options window's pictures).
settle_seconds=3

start_work
need Xvfb openbox xdotool xprop
fail() { echo "cannot measure: $*"; exit 1; }

# The settings that choose a skin: NAME and the sub-style.
settings_for() {
  case $1 in
    builtin) : ;;
    Slate) printf '[General]\r\nSkinName=Graphite\r\nSubStyleName=Slate\r\n' ;;
    *) printf '[General]\r\nSkinName=%s\r\nSubStyleName=Skin\r\n' "$1" ;;
  esac
}

# Starts PROGRAM with SKIN and window set SET; prints its share of a core at rest, or
# "-" with the reason on standard error when the case could not be set up.
measure() {
  local program=$1 skin=$2 set=$3 home=$work/home args=() main= pct
  rm -rf "$home"
  mkdir -p "$home"
  settings_for "$skin" >"$home/OrvelCalc.ini"
  [ "$set" = tray ] && args=(-tray)
  rm -f "$work/err"
  ORVELCALC_HOME=$home ORVELCALC_REPORT_FIRST_FRAME=1 SDL_AUDIODRIVER=dummy \
    "$program" "${args[@]}" 2>"$work/err" &
  local prog=$!
  poll_limit=$start_limit
  poll eval 'main=$(named "^Orvel Calculator v"); [ -n "$main" ] && viewable "$main"' ||
    { echo "- (no main window)" >&2; kill "$prog"; wait "$prog" 2>/dev/null; echo "-"; return; }
  poll_limit=$wait_limit
  sleep 1
  case $set in
    keypad+log)
      xdotool key ctrl+e
      sleep 0.5
      xdotool key ctrl+h
      poll eval '[ -n "$(named "^Scientific")" ] && [ -n "$(named "^Log")" ]' ||
        echo "  ($skin $set: the keypad or the log did not show)" >&2 ;;
    options)
      xdotool key ctrl+o
      poll eval '[ -n "$(named "^Options$")" ]' || echo "  ($skin: no options window)" >&2 ;;
    tray)
      # The main window leaves for the tray a second after the start.
      poll eval '! viewable "$main"' || echo "  ($skin: the main window stayed)" >&2 ;;
  esac
  sleep "$settle_seconds"
  pct=$(idle_cpu_percent "$prog" "$idle_seconds")
  kill "$prog"
  wait "$prog" 2>/dev/null
  echo "$pct"
}

printf '%-10s %-9s %-11s' size skin windows
for p in "${programs[@]}"; do printf ' %14s' "$(basename "$(dirname "$(dirname "$p")")")"; done
printf '   goal (%% of a core)\n'
for size in $sizes; do
  before=${#pids[@]}
  start_xvfb "${size}x24"
  if [ "${BENCH_IDLE_CM:-0}" = 1 ]; then start_desktop cm; else start_desktop; fi
  panel=${BENCH_PANEL:-$(dirname "$(dirname "${programs[0]}")")/tests/desktop_panel}
  if [ -x "$panel" ]; then
    start_panel "$panel" 32
    poll eval 'grep -qs "^ready$" "$work/panel.out"' || echo "(the panel did not start)" >&2
  fi
  for skin in $skins; do
    for set in $sets; do
      printf '%-10s %-9s %-11s' "$size" "$skin" "$set"
      for p in "${programs[@]}"; do printf ' %13s%%' "$(measure "$p" "$skin" "$set")"; done
      printf '   %s\n' "$(goal_for "$size")"
    done
  done
  # The desktop of this size ends before the next one starts.
  for p in "${pids[@]:$before}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  pids=("${pids[@]:0:$before}")
done
echo "idle seconds measured: $idle_seconds each, after $settle_seconds s of settling"
