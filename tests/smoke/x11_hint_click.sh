#!/usr/bin/env bash
# A hint never takes a click meant for what it covers, on a desktop without a compositing
# manager (window shapes) and with one (per-pixel alpha), a fresh display for each: in the
# arithmetic mean, with the pointer resting on the text box, "10;20" typed, the text
# box's hint comes and covers Calculate; the pointer jumps onto Calculate (as a warp or a
# tablet moves it, with no motion between) and clicks once a moment later, and the result
# box shows the mean. The hint's window took the mouse once it saw the pointer inside it,
# until its fade-out had ended: a quick click went to it, and the result stayed empty
# until a second click.
# Usage: x11_hint_click.sh PROGRAM. Exit 77 (skipped) where a tool is missing.
set -u
program=$1
here=$(dirname "$0")
. "$here/xvfb.sh"
need Xvfb openbox xcompmgr xdotool xprop xwininfo
start_work

setup=
step=
fail() {
  echo "FAIL ($setup, $step): $*"
  echo "--- the program's windows that show"; look shown OrvelCalc
  echo "--- input"; tail -n 20 "$work/input.log" 2>/dev/null
  echo "--- program"; cat "$work/program.err" 2>/dev/null
  exit 1
}
# Whether a window of the program that the window manager does not manage, larger than
# 100 x 30, shows over the point X Y: the hint (the frames are managed; the caption
# buttons and the menu bar are smaller; no menu is open).
hint_over() {
  local x=$1 y=$2 id
  for id in $(look shown OrvelCalc | awk -v x="$x" -v y="$y" '{
    split($4, s, "x")
    if (s[1] > 100 && s[2] > 30 && $2 <= x && x < $2 + s[1] && $3 <= y && y < $3 + s[2]) print $1
  }'); do
    window_info "$id" | grep -q 'Override Redirect State: yes' && return 0
  done
  return 1
}
# A digest of the result box as the program presents it (its frame shot).
result_box() { look shot "$shot" crop "$rx0" "$ry0" "$rx1" "$ry1"; }

for setup in bare cm; do
  fresh_desktop "$setup" 1280x1024x24

  step="start"
  start_program_settled

  step="mean opened"
  xdotool key shift+a
  poll eval 'mean=$(named "^Arithmetic Mean$"); [ -n "$mean" ] && viewable "$mean"' ||
    fail "Shift+A did not open the arithmetic mean"
  poll holds_keyboard "$mean" || fail "the mean did not take the keyboard"
  settled "$mean" || fail "the mean did not settle"
  read -r x y < <(look corner "$mean")
  w=$(window_info "$mean" | awk '/Width:/{print $NF}')
  h=$(window_info "$mean" | awk '/Height:/{print $NF}')
  # Calculate's middle (the button 73 x 25 stands 190 pixels from the right, 48 from the
  # bottom), the text box's bottom row above it (57 from the bottom), and the result box
  # (88 pixels in, 46 from the bottom, 288 narrower than the window, 19 high).
  cx=$((x + w - 190 + 36)) cy=$((y + h - 48 + 12))
  rx0=$((x + 88 + 2)) ry0=$((y + h - 46 + 2)) rx1=$((x + w - 200 - 2)) ry1=$((y + h - 27 - 2))

  step="hint over Calculate"
  # The pointer comes to rest on the text box right above Calculate and clicks it; then
  # the numbers are typed and the pointer rests until the box's hint shows over Calculate.
  xdotool mousemove "$cx" $((y + h - 57 - 20)) sleep 0.3 mousemove_relative 0 1 sleep 0.1 click 1
  xdotool type --delay 50 "10;20"
  poll eval 'look shot "$shot" crop 0 0 1 1 >/dev/null && [ -e "$shot.rest" ]' ||
    fail "the program did not rest after the typing"
  poll hint_over "$cx" "$cy" || fail "no hint came over Calculate at $cx,$cy"
  empty=$(result_box) || fail "cannot read the frame shot"

  step="Calculate clicked once"
  count=$(grep -c '^WM_LBUTTONDOWN' "$work/input.log" 2>/dev/null)
  # The click comes a moment after the jump, as a quick hand's does (within the hint's
  # fade-out).
  xdotool mousemove "$cx" "$cy" sleep 0.08 click 1
  poll eval '[ "$(grep -c "^WM_LBUTTONDOWN" "$work/input.log")" -gt "$count" ]' ||
    fail "the click did not reach the program"
  poll eval '[ "$(result_box)" != "$empty" ]' ||
    fail "the click on Calculate under the hint did not calculate: the result box stays empty"
  mark

  end_desktop
done
echo "PASS"
