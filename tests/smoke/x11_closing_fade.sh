#!/usr/bin/env bash
# A window that closes with its fade gives up its place on the desktop at once, and no key
# typed meanwhile is lost (a virtual display with openbox, started by the script; xterm is
# the other program), from the options window opened by Ctrl+O after a click on the
# calculator's caption:
# - "switcher": OK (a click), or the desktop's close (Alt+F4), and Alt+Tab the moment the
#   options window gives up the keyboard: that is as its fade begins, while it still fades
#   out, and it has left the window manager's list by then; the Alt+Tab reaches the xterm,
#   which holds the keyboard at every look until the options window is gone and 3 s have
#   passed.
# - "keys": OK clicked, and 1, 2 and Ctrl+2 typed the moment the options window gives up
#   the keyboard, while it still fades out: the calculator shows 144.
# Each way is tried TRIES times (3 unless the second argument says otherwise).
# Usage: x11_closing_fade.sh PROGRAM [TRIES]. Exit 77 (skipped) where a tool is missing.
set -u
program=$1
tries=${2:-3}
here=$(dirname "$0")
. "$here/xvfb.sh"
need Xvfb openbox xdotool xprop xwininfo xterm
start_work

start_xvfb 1280x800x24
start_desktop
shot="$work/frame.png"

step=start
fail() { fail_on_desktop "$step" "$*" "input=$work/input.log:20"; }

start_xterm
xdotool windowactivate "$xterm"
poll holds_keyboard "$xterm" || fail "the xterm did not take the keyboard"

mkdir -p "$work/home"
start_program_settled
read -r mx my _ _ < <(geometry "$main")
# The built-in skin's frame: its caption band 14 pixels above the main window's top.
caption=("$((mx + 160))" "$((my - 14))")

# Whether the options window (its X window) still exists: it fades out before it goes.
exists() { window_info "$options" >/dev/null; }
# The xterm holds the keyboard at every look until both the options window is gone and
# 3 s have passed since SWITCHED (milliseconds); it may take a moment to get it first.
xterm_keeps_keyboard() {
  local switched=$1
  poll holds_keyboard "$xterm" || fail "Alt+Tab did not give the xterm the keyboard"
  until ! exists && [ "$(now_ms)" -ge $((switched + 3000)) ]; do
    holds_keyboard "$xterm" ||
      fail "$(($(now_ms) - switched)) ms after Alt+Tab the xterm no longer holds the keyboard"
    [ "$(now_ms)" -lt $((switched + wait_limit * 1000)) ] || fail "the options window did not go"
    nap 0.05
  done
}

for try in $(seq "$tries"); do
  step="switcher, try $try"
  open_options
  read -r ox oy _ _ < <(geometry "$options")
  # OK at 208, 240 (73 by 25) from the options window's corner.
  if [ $((try % 2)) = 1 ]; then close="click:$((ox + 244)),$((oy + 252))"; else close=alt+F4; fi
  was=$(look close-then "$options" "$close" alt+Tab) || fail "$close left the options window the keyboard"
  switched=$(now_ms)
  [ "$was" = fading ] ||
    fail "$close: the options window gave up the keyboard only when it was $was, not as its fade began"
  xterm_keeps_keyboard "$switched"
done
mark

for try in $(seq "$tries"); do
  step="keys, try $try"
  xdotool mousemove "${caption[@]}" click 1
  poll holds_keyboard "$main" || fail "a click on the caption did not give the calculator the keyboard"
  xdotool key Escape
  open_options
  read -r ox oy _ _ < <(geometry "$options")
  was=$(look close-then "$options" "click:$((ox + 244)),$((oy + 252))" 1 2 ctrl+2) ||
    fail "OK left the options window the keyboard"
  [ "$was" = fading ] || fail "OK: the options window gave up the keyboard only when it was $was"
  got=$(look copy) || got="<nothing copied>"
  [ "$got" = 144 ] || fail "OK, then 1, 2, Ctrl+2 as it fades show \"$got\", not 144"
  poll eval '! exists' || fail "the options window did not go"
done
mark

kill -0 "$prog" 2>/dev/null || fail "the program ended"
echo "PASS"
