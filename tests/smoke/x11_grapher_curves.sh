#!/usr/bin/env bash
# The grapher's curves as the screen shows them (a virtual display with a window manager,
# started by the script): a person types a formula, a scale and an accuracy into the
# grapher and presses Enter; the drawing area on the screen then shows the curve of every
# point of the plot's loop, each point too large for the drawing coordinates left out on
# its own, within 3 pixels both ways of the points computed apart from the program (the
# helper grapher_curve): sin(x)*5 and x^9 at scale 10, hsin(x) at 20, tan(x) and 1/x at
# 128. "abc" typed as the accuracy and ended with Enter plots with the step 0.1.
# Usage: x11_grapher_curves.sh PROGRAM GRAPHER_CURVE. Exit 77 (skipped) where a tool is
# missing.
set -u
program=$1
curve=$2
here=$(dirname "$0")
. "$here/xvfb.sh"
need Xvfb openbox xdotool xprop xwininfo
start_work

step=start
fail() {
  echo "FAIL ($step): $*"
  echo "--- active $(describe "$(active)"), focus $(describe "$(xdotool getwindowfocus)")"
  echo "--- input"; tail -n 20 "$work/input.log" 2>/dev/null
  echo "--- program"; cat "$work/program.err" 2>/dev/null
  exit 1
}

fresh_desktop bare 1280x1024x24
# The grapher at 300, 100 (in twips), its curve red on black.
printf '[Grapher]\r\nLeft=4500\r\nTop=1500\r\n[GrapherOptions]\r\nPlotColor=255\r\nBackgroundColor=0\r\n' \
  >"$work/home/OrvelCalc.ini"
start_program_settled
xdotool key ctrl+g
grapher=
poll eval 'grapher=$(named "^Grapher$"); [ -n "$grapher" ] && viewable "$grapher"' ||
  fail "Ctrl+G did not open the grapher"
poll holds_keyboard "$grapher" || fail "the grapher did not take the keyboard"
settled "$grapher" || fail "the grapher did not settle"
# The form's places (its own pixels from its corner): the drawing area at 95, 0, the
# window less 100 x 22 pixels; the scale edit, the accuracy box and the formula box.
read -r gx gy < <(corner "$grapher")
gw=$(window_info "$grapher" | awk '/Width:/{print $NF}')
gh=$(window_info "$grapher" | awk '/Height:/{print $NF}')
area=("$((gx + 95))" "$gy" "$((gw - 100))" "$((gh - 22))")
scale_edit=("$((gx + 40))" "$((gy + 106))")
accuracy_box=("$((gx + 40))" "$((gy + 169))")
formula_box=("$((gx + 50))" "$((gy + 250))")
# The bare form below the Close button: no control there shows a hint. (A hint of a box
# would show over the drawing area; moved to the root window, the pointer leaves the
# program no move to hide it by.)
rest=("$((gx + 50))" "$((gy + gh - 10))")
mark

# Replaces the text of the box at X Y with TEXT, as a person selects it all and types,
# the pointer resting on the bare form meanwhile.
retype() {
  xdotool mousemove "$1" "$2" click 1 mousemove "${rest[@]}"
  poll holds_keyboard "$grapher" || fail "the grapher lost the keyboard"
  xdotool key ctrl+a
  xdotool type --delay 30 "$3"
}
# Whether the area on the screen shows the reference curve of FORMULA SCALE ACCURACY.
shows_curve() {
  look root-shot "$work/root.png" || return 1
  found=$("$curve" "$work/root.png" "${area[@]}" "$1" "$2" "$3" FF0000)
}

# FORMULA SCALE ACCURACY: typed in, then Enter in the formula box.
for plot in "sin(x)*5 10 0.1" "x^9 10 0.1" "hsin(x) 20 0.1" "tan(x) 128 0.1" "1/x 128 0.1"; do
  read -r formula scale accuracy <<<"$plot"
  step="$formula at $scale"
  retype "${scale_edit[@]}" "$scale"
  retype "${accuracy_box[@]}" "$accuracy"
  retype "${formula_box[@]}" "$formula"
  xdotool key Return
  found=
  poll shows_curve "$formula" "$scale" "$accuracy" || fail "the curve is not the reference's: $found"
  mark
done

# "abc" as the accuracy, ended with Enter in its box: the step 0.1 (at the box's "1" the
# poles of tan at 128 stand elsewhere).
step="abc and Enter"
retype "${formula_box[@]}" "tan(x)"
retype "${accuracy_box[@]}" "abc"
xdotool key Return
poll shows_curve "tan(x)" 128 0.1 || fail "the curve is not the one of the step 0.1: $found"
mark
exit 0
