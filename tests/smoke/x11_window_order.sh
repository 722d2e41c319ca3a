#!/usr/bin/env bash
# The order of the program's windows on an X desktop (a virtual display with a window
# manager, started by the script; every second start with a compositing manager too), from
# fresh starts with Always on Top on and the grapher placed over a corner of the
# calculator:
# - at the start, with the grapher open, after the desktop activates the calculator (as
#   Alt+Tab or the taskbar do), after a click on a key of the calculator and after a press
#   on the grapher's caption, each window's frame stands right over it and its menu bar
#   right over the frame, as the X tree shows them (nothing of another window between);
#   so too after Alt+Tab brings the grapher back from another program's window;
# - the options window, opened over the grapher, with Always on Top switched off and
#   applied, stands above every other window of the program, and a click on its OK closes
#   it.
# The stacking is read by the helper WINDOW_ORDER (window_order.cpp).
# Usage: x11_window_order.sh PROGRAM WINDOW_ORDER [STARTS]. Exit 77 (skipped) where a tool
# it needs is missing.
set -u
program=$1
window_order=$2
starts=${3:-2}
here=$(dirname "$0")
. "$here/xvfb.sh"
need Xvfb openbox xcompmgr xdotool xprop xwininfo xmessage
start_work

run=0
setup=
step=
fail() {
  echo "FAIL (start $run, $setup, $step): $*"
  echo "--- the desktop's active window $(active), the keyboard focus $(focus)"
  echo "--- the program's windows, top first"; "$window_order" list
  echo "--- input"; tail -n 20 "$work/input.log" 2>/dev/null
  echo "--- program"; cat "$work/program.err" 2>/dev/null
  exit 1
}
corner() {
  window_info "$1" |
    awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}'
}
# The order holds, looked at until it does (the desktop and the program answer each
# other's restacks for a moment).
frames_in_order() {
  poll "$window_order" frames >/dev/null || fail "$("$window_order" frames)"
}
# The desktop activates a window (as Alt+Tab or the taskbar do) until it holds the keyboard,
# three times at most, as a person presses again when a press went nowhere: a request for
# the focus the program made just before (for the window clicked last) may still be on its
# way to the window manager and come after.
activate() {
  local tries saved=$poll_limit
  poll_limit=5
  for tries in 1 2 3; do
    xdotool windowactivate "$1" 2>/dev/null
    if poll holds_keyboard "$1"; then poll_limit=$saved; return 0; fi
  done
  poll_limit=$saved
  return 1
}

for run in $(seq 1 "$starts"); do
  setup=bare
  [ $((run % 2)) = 0 ] && setup=cm
  # A fresh display and desktop for each start.
  fresh_desktop "$setup" 1024x768x24
  # The grapher over the calculator's lower right corner (300, 150 on the screen; the
  # calculator stands at 20, 41).
  printf '[General]\r\nAlwaysOnTop=1\r\n[Grapher]\r\nLeft=4500\r\nTop=2250\r\n' \
    >"$work/home/OrvelCalc.ini"

  step="start"
  start_program
  poll_limit=$start_limit
  poll eval 'main=$(named "^Orvel Calculator v"); [ -n "$main" ] && viewable "$main"' ||
    fail "no main window"
  poll eval 'bar=$(named "^Menu bar of Orvel Calculator$"); [ -n "$bar" ] && viewable "$bar"' ||
    fail "the menu bar did not show"
  poll_limit=$wait_limit
  settled "$main" || fail "the main window did not settle"
  frames_in_order

  step="grapher opened"
  xdotool key ctrl+g
  poll eval 'grapher=$(named "^Grapher$"); [ -n "$grapher" ] && viewable "$grapher"' ||
    fail "Ctrl+G did not open the grapher"
  poll holds_keyboard "$grapher" || fail "the grapher did not take the keyboard"
  frames_in_order

  step="calculator activated"
  activate "$main" || fail "the calculator did not take the keyboard"
  frames_in_order

  step="key clicked"
  read -r mx my < <(corner "$main")
  # The calculator's key "7" (the built-in skin: 23, 110 from its corner), clear of the
  # grapher.
  count=$(grep -c '^WM_LBUTTONDOWN' "$work/input.log" 2>/dev/null)
  xdotool mousemove $((mx + 23)) $((my + 110)) click 1
  poll eval '[ "$(grep -c "^WM_LBUTTONDOWN" "$work/input.log")" -gt "$count" ]' ||
    fail "the click on the key did not reach the program"
  frames_in_order

  step="grapher's caption clicked"
  # A press on the grapher's caption (its frame's band above it) brings it up with its
  # frame.
  # The pointer comes to rest on the caption before the press, as a hand's does (the frame
  # lets the mouse through until it has seen the pointer over its caption), and presses
  # again when a press went nowhere.
  read -r gx gy < <(corner "$grapher")
  pressed=
  saved=$poll_limit
  poll_limit=5
  for tries in 1 2 3; do
    xdotool mousemove $((gx + 200)) $((gy - 20)) sleep 0.3 mousemove_relative 0 1 sleep 0.1 click 1
    if poll holds_keyboard "$grapher"; then pressed=1; break; fi
  done
  poll_limit=$saved
  [ -n "$pressed" ] || fail "the grapher did not take the keyboard"
  frames_in_order

  step="options applied"
  # (The grapher's own options window, hidden, bears the same title.) Ctrl+O pressed again,
  # with the calculator activated again, where the first went elsewhere (see activate).
  options_open() {
    options=$(xdotool search --onlyvisible --name "^Options$" 2>/dev/null | head -1)
    [ -n "$options" ] && holds_keyboard "$options"
  }
  opened=
  saved=$poll_limit
  poll_limit=10
  for tries in 1 2 3; do
    activate "$main" || fail "the calculator did not take the keyboard"
    xdotool key ctrl+o
    if poll options_open; then opened=1; break; fi
  done
  poll_limit=$saved
  [ -n "$opened" ] || fail "Ctrl+O did not open the options window"
  settled "$options" || fail "the options window did not settle"
  poll "$window_order" above Options >/dev/null || fail "$("$window_order" above Options)"
  # The options window's General page: the box "Always on Top" at 40, 80 (20 high), OK
  # at 208, 240 and Apply at 368, 240 (73 by 25), from the window's corner.
  read -r ox oy < <(corner "$options")
  xdotool mousemove $((ox + 50)) $((oy + 90)) click 1 sleep 0.2 \
    mousemove $((ox + 404)) $((oy + 252)) click 1
  poll grep -q '^AlwaysOnTop=0' "$work/home/OrvelCalc.ini" || fail "Apply did not save AlwaysOnTop=0"
  poll "$window_order" above Options >/dev/null || fail "$("$window_order" above Options)"
  frames_in_order
  # The box stays above: a later look finds it so too.
  sleep 0.5
  "$window_order" above Options >/dev/null || fail "$("$window_order" above Options)"

  step="options closed by OK"
  xdotool mousemove $((ox + 244)) $((oy + 252)) click 1
  poll eval '! viewable "$options"' || fail "a click on OK did not close the options window"
  frames_in_order

  step="grapher activated from another program"
  # Another program takes the keyboard; Alt+Tab brings the grapher back (the window
  # manager raises the program's windows over their buttons and menu bar, which follow).
  activate "$grapher" || fail "the grapher did not take the keyboard"
  xmessage -geometry 300x80+700+600 "another program" &
  other=$!
  pids+=($other)
  poll eval 'xm=$(xdotool search --class Xmessage 2>/dev/null | head -1); [ -n "$xm" ] && viewable "$xm"' ||
    fail "the other program's window did not show"
  activate "$xm" || fail "the other program did not take the keyboard"
  xdotool key alt+Tab
  poll holds_keyboard "$grapher" || fail "Alt+Tab did not bring the grapher back"
  frames_in_order
  send_signal TERM "$other"
  echo "ok: start $run ($setup, ${SECONDS} s)"

  end_desktop
done
echo "PASS"
