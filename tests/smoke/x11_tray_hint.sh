#!/usr/bin/env bash
# The main window's minimise-to-tray button on an X desktop with a panel and a system
# tray, clicked as quickly as a hand (or xdotool) does it: the pointer arrives, presses at
# once and leaves for the empty desktop. The window goes to the tray and leaves nothing on
# the screen: no window of the program is shown afterwards that was not shown before (the
# button's hint "Minimize to tray" would stand there, under the pointer's old place);
# repeated on several fresh starts.
# Usage: x11_tray_hint.sh PROGRAM PANEL. Exit 77 (skipped) where a tool it needs is
# missing.
set -u
program=$1
panel=$2
here=$(dirname "$0")
# The caption buttons' hint delay, read where the program names it, in whole seconds with
# 2.5 s more for the hint's fade and a loaded machine.
hint_delay_ms=$(sed -n 's/^inline constexpr int kDefaultHintDelayMs = \([0-9]*\);.*/\1/p' \
  "$here/../../src/controls/menus/HintDelay.h")
[ -n "$hint_delay_ms" ] || { echo "FAIL: no kDefaultHintDelayMs in HintDelay.h"; exit 1; }
hint_wait=$(((hint_delay_ms + 2500 + 999) / 1000))
. "$here/xvfb.sh"
need Xvfb openbox xdotool xprop xwininfo
start_work

start_xvfb 1024x768x24
start_desktop
"$panel" 32 >"$work/panel.out" 2>&1 &
pids+=($!)

fail() {
  echo "FAIL (start $start): $*"
  echo "--- program"; cat "$work/program.err" 2>/dev/null
  exit 1
}
# The program's mapped windows with their places and sizes, one a line, less the blank
# 10 x 10 windows its window parts keep while they show nothing and the windows that show
# nothing (mapped with an empty shape: the hidden log and scientific windows, their frames
# and buttons).
shown_windows() { look shown OrvelCalc | sort; }

poll grep -q '^ready$' "$work/panel.out" || fail "the panel did not take the system tray"
shot="$work/frame.png"

for start in 1 2 3; do
  rm -rf "$work/home"
  mkdir -p "$work/home"
  ORVELCALC_HOME="$work/home" ORVELCALC_PRESENT_SHOT="$shot" SDL_AUDIODRIVER=dummy \
    "$program" 2>"$work/program.err" &
  prog=$!
  pids+=($prog)
  main=
  poll_limit=$start_limit
  poll eval 'main=$(xdotool search --name "^Orvel Calculator v" 2>/dev/null | head -1); [ -n "$main" ] && viewable "$main"' ||
    fail "the main window did not show"
  # The start is over once the menu bar stands over the main window and the splash window
  # is gone (nothing of the program shows but the main window's parts and its satellites).
  poll eval 'bar=$(xdotool search --name "^Menu bar of Orvel Calculator$" 2>/dev/null | head -1); [ -n "$bar" ] && viewable "$bar"' ||
    fail "the menu bar did not show"
  poll eval '! xdotool search --onlyvisible --name "^Orvel Calculator$" >/dev/null 2>&1' ||
    fail "the splash window did not go"
  poll_limit=$wait_limit
  # The built-in skin's minimise-to-tray button: 18 pixels square, 60 pixels left of the
  # frame's right edge and 19 below its top; the frame reaches 20 pixels left of the main
  # window and 41 above it.
  eval "$(xdotool getwindowgeometry --shell "$main")"
  fx=$((X - 20))
  fy=$((Y - 41))
  fw=$((WIDTH + 40))
  bx=$((fx + fw - 60 + 9))
  by=$((fy + 19 + 8))
  # The pointer waits on the desktop until the window's fade-in is over.
  xdotool mousemove 900 600
  settled "$main" || fail "the main window did not settle"
  before=$(shown_windows)
  xdotool mousemove "$bx" "$by" click 1
  sleep 0.2
  xdotool mousemove 900 150
  poll eval '! viewable "$main"' || fail "the minimise-to-tray button did not hide the calculator"
  # Past the button hint's delay and its fade, with room for a loaded machine.
  sleep "$hint_wait"
  after=$(shown_windows)
  left=$(comm -13 <(echo "$before") <(echo "$after"))
  [ -z "$left" ] || fail "windows of the program stand on the desktop after the button: $left"
  kill "$prog"
  wait "$prog" 2>/dev/null
  echo "ok: start $start"
done
echo "PASS"
