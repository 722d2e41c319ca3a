#!/usr/bin/env bash
# The caption buttons of the program's windows stay drawn on the screen whichever window
# is active, on a desktop without a compositing manager (window shapes) and with one
# (per-pixel alpha), a fresh display for each: the grapher stands at the right, the Roman
# numerals converter over its lower left part (as a person drags them there). After a
# click on the converter's caption and then on the calculator's, after the options window
# opened over them closes again (by Cancel, then by OK), and after the calculator was
# minimised with its tools and restored, the converter's Close and the grapher's Maximize
# and Close show their faces on the screen: inactive, they are drawn at less than full
# opacity, and a window without a compositing manager showed none of their pixels over
# the program's own frames.
# A button's face is read from the screen (not from the window tree): its square shows
# many colours, where the caption band, a gradient from top to bottom, shows one a row.
# Usage: x11_caption_buttons.sh PROGRAM [SETUP]: SETUP bare or cm, the one desktop to
# try (default: both, one after the other). Exit 77 (skipped) where a tool is missing.
set -u
program=$1
setups=${2:-bare cm}
for s in $setups; do [ "$s" = bare ] || [ "$s" = cm ] || { echo "unknown setup $s (bare or cm)"; exit 2; }; done
here=$(dirname "$0")
. "$here/xvfb.sh"
need Xvfb openbox xcompmgr xdotool xprop xwininfo
start_work

setup=
step=
fail() {
  echo "FAIL ($setup, $step): $*"
  echo "--- the program's windows that show"; look shown OrvelCalc
  echo "--- program"; cat "$work/program.err" 2>/dev/null
  exit 1
}

# The place (X Y) of the button of size 18 x 18 that shows at the top right of the frame
# standing at FX FY with width FW: the rightmost one, or the one RANK places left of it.
button_at() {
  local fx=$1 fy=$2 fw=$3 rank=${4:-0}
  look shown OrvelCalc | awk -v fx="$fx" -v fy="$fy" -v fw="$fw" \
    '$4 == "18x18" && $2 >= fx && $2 < fx + fw && $3 >= fy && $3 < fy + 40 {print $2, $3}' |
    sort -n -r | sed -n "$((rank + 1))p"
}
# The frame (X Y W) around the form window WINDOW: the shown window of the program that
# holds the form's corner 20 pixels in and 41 down, at least 30 pixels wider than the form.
frame_of() {
  local x y w
  read -r x y < <(look corner "$1")
  w=$(window_info "$1" | awk '/Width:/{print $NF}')
  look shown OrvelCalc | awk -v x="$x" -v y="$y" -v w="$w" '{
    split($4, s, "x")
    if ($2 <= x - 10 && $3 <= y - 20 && $2 + s[1] >= x + w + 10) {print $2, $3, s[1]; exit}
  }'
}
# Whether the 18 x 18 square at X Y on the screen shows a button's face: at least 40
# colours, where the bare caption band shows at most one a row (the built-in skin's
# buttons show 80 and more, active or not).
drawn_at() {
  local x=$1 y=$2
  face=$(look root-colours "$x" "$y" $((x + 18)) $((y + 18)))
  [ "${face:-0}" -ge 40 ]
}
# Every button noted in `buttons` (lines NAME X Y) shows its face; `blank` names those that
# do not.
all_drawn() {
  local name x y
  blank=
  while read -r name x y; do
    drawn_at "$x" "$y" || blank="$blank $name at $x,$y ($face colours)"
  done <<<"$buttons"
  [ -z "$blank" ]
}
# A press on the caption of form window WINDOW (its frame's band just above it) until the
# window holds the keyboard: the pointer comes to rest on the caption first, as a hand's
# does (the frame lets the mouse through until it has seen the pointer over its caption),
# and a press that went nowhere is pressed again.
press_caption() {
  local x y tries saved=$poll_limit
  read -r x y < <(look corner "$1")
  poll_limit=5
  for tries in 1 2 3; do
    xdotool mousemove $((x + 120)) $((y - 18)) sleep 0.3 mousemove_relative 0 1 sleep 0.1 click 1
    if poll holds_keyboard "$1"; then poll_limit=$saved; return 0; fi
  done
  poll_limit=$saved
  return 1
}
# Opens the options window from the calculator (Ctrl+O) until it holds the keyboard.
open_options() {
  local tries saved=$poll_limit
  poll_limit=10
  for tries in 1 2 3; do
    press_caption "$main" || fail "the calculator did not take the keyboard"
    xdotool key ctrl+o
    if poll eval 'options=$(xdotool search --onlyvisible --name "^Options$" 2>/dev/null | head -1);
                  [ -n "$options" ] && holds_keyboard "$options"'; then
      poll_limit=$saved
      return 0
    fi
  done
  poll_limit=$saved
  return 1
}

for setup in $setups; do
  fresh_desktop "$setup" 1280x1024x24
  # The grapher's frame at 700, 0 and the converter's at 560, 330 (their forms 20 pixels
  # in and 41 down; places in twips).
  printf '[Grapher]\r\nLeft=10800\r\nTop=615\r\n[RomanConverter]\r\nLeft=8700\r\nTop=5565\r\n' \
    >"$work/home/OrvelCalc.ini"

  step="start"
  start_program_settled

  step="tools opened"
  xdotool key ctrl+g
  poll eval 'grapher=$(named "^Grapher$"); [ -n "$grapher" ] && viewable "$grapher"' ||
    fail "Ctrl+G did not open the grapher"
  poll holds_keyboard "$grapher" || fail "the grapher did not take the keyboard"
  press_caption "$main" || fail "the calculator did not take the keyboard"
  xdotool key shift+r
  poll eval 'roman=$(named "^Roman Numerals Converter$"); [ -n "$roman" ] && viewable "$roman"' ||
    fail "Shift+R did not open the Roman numerals converter"
  poll holds_keyboard "$roman" || fail "the converter did not take the keyboard"

  step="converter's caption pressed"
  press_caption "$roman" || fail "the converter did not take the keyboard"
  # The buttons, found while the active converter's Close shows (the grapher's Close and
  # Maximize, its Minimize left of them disabled).
  buttons=
  find_buttons() {
    local g r close maximize roman_close
    g=$(frame_of "$grapher") && r=$(frame_of "$roman") && [ -n "$g" ] && [ -n "$r" ] || return 1
    # shellcheck disable=SC2086
    close=$(button_at $g 0) maximize=$(button_at $g 1) roman_close=$(button_at $r 0)
    [ -n "$close" ] && [ -n "$maximize" ] && [ -n "$roman_close" ] || return 1
    buttons=$(printf "the grapher's Close %s\nthe grapher's Maximize %s\nthe converter's Close %s\n" \
      "$close" "$maximize" "$roman_close" | sed "s/^the \([a-z]*\)'s \([A-Za-z]*\) /\1-\2 /")
  }
  poll find_buttons || fail "the tools' caption buttons do not show: $(look shown OrvelCalc | tr '\n' ';')"
  poll all_drawn || fail "blank:$blank"
  mark

  step="calculator's caption pressed"
  press_caption "$main" || fail "the calculator did not take the keyboard"
  poll all_drawn || fail "blank:$blank"
  mark

  # The options window's Cancel at 288, 240 and OK at 208, 240 (73 by 25) from its
  # corner.
  for close_by in Cancel OK; do
    step="options closed by $close_by"
    open_options || fail "Ctrl+O did not open the options window"
    settled "$options" || fail "the options window did not settle"
    read -r ox oy < <(look corner "$options")
    bx=$((ox + 244))
    [ "$close_by" = Cancel ] && bx=$((ox + 324))
    xdotool mousemove "$bx" $((oy + 252)) sleep 0.2 mousemove_relative 0 1 click 1
    poll eval '! viewable "$options"' || fail "a click on $close_by did not close the options window"
    poll all_drawn || fail "blank:$blank"
    mark
  done

  step="calculator minimised and restored"
  # The desktop minimises the calculator (its tools go with it) and brings it back.
  xdotool windowminimize "$main"
  poll eval '! viewable "$main" && ! viewable "$roman"' || fail "the calculator and its tools did not go"
  xdotool windowactivate "$main" 2>/dev/null
  poll eval 'viewable "$main" && viewable "$roman" && viewable "$grapher"' ||
    fail "the calculator and its tools did not come back"
  poll all_drawn || fail "blank:$blank"
  mark

  end_desktop
done
echo "PASS"
