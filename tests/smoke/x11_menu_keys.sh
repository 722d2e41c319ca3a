#!/usr/bin/env bash
# Keys in an open menu as a person presses them on an X desktop (a virtual display with a
# window manager, started by the script):
# - Down, Down, Enter pressed quickly (a few milliseconds each) in the open View menu
#   choose its second row, "Log window", every time: the log window shows and hides in
#   turn, the scientific window stays as it is;
# - Down held for 100 ms, an ordinary press, moves one row: Enter then chooses the first
#   row, "Scientific".
# Usage: x11_menu_keys.sh PROGRAM [TRIES] (10 when left out). Exit 77 (skipped) where a
# tool it needs is missing.
set -u
program=$1
tries=${2:-10}
here=$(dirname "$0")
. "$here/xvfb.sh"
need Xvfb openbox xdotool xprop xwininfo
start_work
start_xvfb 1280x1024x24
start_desktop


step=start
fail() {
  echo "FAIL ($step): $*"
  echo "--- input"; tail -n 30 "$work/input.log" 2>/dev/null
  echo "--- program"; cat "$work/program.err" 2>/dev/null
  exit 1
}
# Whether a window shows: the program keeps its hidden log and scientific windows mapped
# at alpha 0, which (without a compositing manager) leaves them an empty shape.
shown() {
  if look shows "$1"; then
    echo shown
  else
    echo hidden
  fi
}

mkdir -p "$work/home"
ORVELCALC_HOME="$work/home" ORVELCALC_INPUT_LOG="$work/input.log" SDL_AUDIODRIVER=dummy \
  "$program" 2>"$work/program.err" &
prog=$!
pids+=($prog)
main=
poll_limit=$start_limit
poll eval 'main=$(named "^Orvel Calculator v"); [ -n "$main" ] && viewable "$main"' ||
  fail "the main window did not show"
poll splash_gone || fail "the splash window did not go"
poll_limit=$wait_limit
poll eval '[ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ]' || fail "the main window did not take the focus"
log= scientific=
poll eval 'log=$(named "^Log"); scientific=$(named "^Scientific$"); [ -n "$log" ] && [ -n "$scientific" ]' ||
  fail "no log or scientific window"
bar=
poll eval 'bar=$(named "^Menu bar of Orvel Calculator$"); [ -n "$bar" ] && viewable "$bar" && look same-corner "$bar" "$main"' ||
  fail "the menu bar did not come onto the main window"

# The built-in skin: the bar item View stands 55 pixels right of the bar's corner, 9 down.
read -r bx by < <(corner "$bar")
# Opens View as a person does and waits until the menu stands open.
# A person clicks again when a click went nowhere (at the start the bar can still be
# busy placing itself over the main window).
open_view() {
  local saved=$poll_limit tries presses
  for tries in 1 2 3; do
    presses=$(grep -c "^WM_LBUTTONDOWN $((bx + 55)) $((by + 9))$" "$work/input.log")
    xdotool mousemove $((bx + 55)) $((by + 9)) click 1
    # Clicked again only where the click did not reach the bar.
    poll_limit=10
    poll eval '[ "$(grep -c "^WM_LBUTTONDOWN $((bx + 55)) $((by + 9))$" "$work/input.log")" -gt "$presses" ]' &&
      break
    xdotool mousemove $((bx + 55)) $((by + 60))
  done
  poll_limit=$saved
  poll menu_open || fail "a click on View did not open the menu"
  # A person's keys come a moment after the menu has shown.
  sleep 0.3
}
# Waits until WINDOW is STATE (shown or hidden) and has stayed so for a moment.
expect_state() {
  local window=$1 want=$2 what=$3
  poll eval '[ "$(shown "$window")" = "$want" ]' || fail "$what is $(shown "$window"), not $want"
}

# ---- Down, Down, Enter by quick presses -----------------------------------------------------
step="quick keys"
for try in $(seq "$tries"); do
  log_was=$(shown "$log") scientific_was=$(shown "$scientific")
  [ "$log_was" = shown ] && log_next=hidden || log_next=shown
  open_view
  # xdotool's presses last a few milliseconds; every other try comes with no pause between
  # the keys at all.
  if [ $((try % 2)) = 0 ]; then
    xdotool key --delay 0 Down Down Return
  else
    xdotool key Down Down Return
  fi
  poll menu_closed || fail "try $try: Enter did not close the menu"
  expect_state "$log" "$log_next" "try $try: the log window"
  # A wrong row would have toggled the scientific window (a lost Down) or changed another
  # setting; the scientific window stands as it was.
  sleep 0.3
  [ "$(shown "$scientific")" = "$scientific_was" ] || fail "try $try: the scientific window changed"
  [ "$(shown "$log")" = "$log_next" ] || fail "try $try: the log window changed again"
done
echo "ok: $step, $tries tries (${SECONDS} s)"

# ---- A press of 100 ms moves one row ----------------------------------------------------------
step="100 ms press"
for try in 1 2 3; do
  log_was=$(shown "$log") scientific_was=$(shown "$scientific")
  [ "$scientific_was" = shown ] && scientific_next=hidden || scientific_next=shown
  open_view
  xdotool keydown Down sleep 0.1 keyup Down sleep 0.1 key Return
  poll menu_closed || fail "try $try: Enter did not close the menu"
  expect_state "$scientific" "$scientific_next" "try $try: the scientific window"
  sleep 0.3
  [ "$(shown "$log")" = "$log_was" ] || fail "try $try: the log window changed"
done
echo "ok: $step (${SECONDS} s)"
echo "PASS"
