#!/usr/bin/env bash
# The menu bar stays on the main window from fresh starts (a virtual display with a
# window manager, started by the script): each start with a fresh program folder, a
# click on the main window's caption and Ctrl+W (a tool window opens) leave the menu
# bar's X window where the main window is; it never stands anywhere else, at the
# screen's edge or elsewhere, at any look from the click until the tool window has
# settled.
# Usage: x11_menubar_starts.sh PROGRAM [STARTS] (5 when left out). Exit 77 (skipped)
# where a tool it needs is missing.
set -u
program=$1
starts=${2:-5}
here=$(dirname "$0")
. "$here/xvfb.sh"
need Xvfb openbox xdotool xprop xwininfo
start_work
start_xvfb 1280x1024x24
start_desktop


run=0
prog=
fail() {
  echo "FAIL (start $run): $*"
  echo "--- input"; tail -n 20 "$work/input.log" 2>/dev/null
  echo "--- program"; cat "$work/program.err" 2>/dev/null
  local w
  for w in $(xdotool search --name "^Menu bar of Orvel Calculator$" 2>/dev/null) "$main"; do
    echo "--- window $(describe "$w")"
    window_info "$w" | grep -E "Absolute|Width|Height|Map State"
    xprop -id "$w" WM_STATE _NET_WM_STATE _NET_FRAME_EXTENTS WM_NORMAL_HINTS 2>/dev/null
    window_info "$w" -children | grep -E "Parent window"
  done
  exit 1
}
# The menu bar stands on the main window: its X window's corner is the main window's (one
# look at both).
bar_on_main() { look same-corner "$bar" "$main"; }
for run in $(seq "$starts"); do
  rm -rf "$work/home"
  mkdir -p "$work/home"
  ORVELCALC_HOME="$work/home" ORVELCALC_INPUT_LOG="$work/input.log" SDL_AUDIODRIVER=dummy \
    "$program" 2>"$work/program.err" &
  prog=$!
  pids+=($prog)
  main= bar=
  poll_limit=$start_limit
  poll eval 'main=$(named "^Orvel Calculator v"); [ -n "$main" ] && viewable "$main"' ||
    fail "the main window did not show"
  poll_limit=$wait_limit
  poll eval 'bar=$(named "^Menu bar of Orvel Calculator$"); [ -n "$bar" ] && viewable "$bar" && bar_on_main' ||
    fail "the menu bar did not come onto the main window (bar at $(corner "$bar"), main window at $(corner "$main"))"
  # The start is over when the splash window is gone and the main window has the focus.
  poll splash_gone || fail "the splash window did not go"
  poll eval '[ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ]' || fail "the main window did not take the focus"
  # The caption: 180 pixels right of the main window's corner and 14 above it. The pointer
  # comes to rest there before the click, as a hand's does (the frame lets the mouse
  # through on its edges until it has seen the pointer inside).
  read -r mx my < <(corner "$main")
  xdotool mousemove $((mx + 180)) $((my - 14)) sleep 0.3 mousemove_relative 0 1 sleep 0.1 \
    click 1 sleep 0.3 key ctrl+w
  # From the click until the tool window stands (and a moment more), every look finds
  # the bar on the main window.
  # The looks are bounded by time, not by their number: on a busy machine each look takes
  # longer, and the tool window longer to come. Once the tool window shows, the looks go on
  # for a second, and for five looks at least.
  tool= shown_at= looks=0 until=$((SECONDS + wait_limit))
  while [ "$SECONDS" -lt "$until" ]; do
    bar_on_main || fail "the menu bar's X window stands at $(corner "$bar"), the main window at $(corner "$main")"
    if [ -z "$tool" ]; then
      tool=$(named "^Expression Calculator$")
    elif [ -n "$shown_at" ] || viewable "$tool"; then
      : "${shown_at:=${EPOCHREALTIME/./}}"
      looks=$((looks + 1))
      [ "$looks" -ge 5 ] && [ $((${EPOCHREALTIME/./} - shown_at)) -ge 1000000 ] && break
    fi
    kill -0 "$prog" 2>/dev/null || fail "the program ended"
    nap 0.05
  done
  [ "$looks" -ge 5 ] || fail "Ctrl+W did not open the expression calculator"
  end_program
  echo "ok: start $run (${SECONDS} s)"
done
echo "PASS"
