#!/usr/bin/env bash
# The person's choice of another program right after OK in the options window, on a
# desktop with a real taskbar (a virtual display with openbox and tint2, started by the
# script; xterm is the other program), stays the person's:
# - "taskbar": OK, and at once a click on the xterm's entry in the taskbar (the taskbar
#   asks the window manager to activate the xterm while the options window still fades);
# After it the xterm holds the keyboard at every look from its activation until 3 s
# after the click and the options window is gone. It is tried TRIES times (3 unless
# the second argument says otherwise), each from a click on the calculator's caption.
# Usage: x11_taskbar_choice.sh PROGRAM [TRIES]. Exit 77 (skipped) where a tool is missing.
set -u
program=$1
tries=${2:-3}
here=$(dirname "$0")
. "$here/xvfb.sh"
need Xvfb openbox xdotool xprop tint2 xterm
start_work

screen_w=1280
screen_h=800
panel_h=32
start_xvfb "${screen_w}x${screen_h}x24"
start_desktop
shot="$work/frame.png"

step=start
fail() { fail_on_desktop "$step" "$*" "taskbar=$work/tint2.log:5"; }

start_tint2 "$panel_h"
# The xterm comes first, so its entry is the taskbar's first.
start_xterm
entry=(100 "$((screen_h - panel_h / 2))")

start_program_settled
read -r mx my _ _ < <(geometry "$main")
# The built-in skin's frame: its caption band 14 pixels above the main window's top.
caption=("$((mx + 160))" "$((my - 14))")
# The entry stands where it is expected: a click on it gives the xterm the keyboard.
xdotool mousemove "${entry[@]}" click 1
poll holds_keyboard "$xterm" || fail "a click on the taskbar's first entry did not give the xterm the keyboard"

# Whether the options window is gone and the program rests.
closed() { [ -z "$(named "^Options$")" ] && [ -e "$shot.rest" ]; }
# The xterm holds the keyboard at every look until both the options window is gone and
# 3 s have passed since CLICKED (milliseconds); it may take a moment to get it first.
xterm_keeps_keyboard() {
  local clicked=$1
  poll holds_keyboard "$xterm" || fail "the xterm never got the keyboard"
  until closed && [ "$(now_ms)" -ge $((clicked + 3000)) ]; do
    holds_keyboard "$xterm" ||
      fail "$(($(now_ms) - clicked)) ms after the click the xterm no longer holds the keyboard"
    [ "$(now_ms)" -lt $((clicked + wait_limit * 1000)) ] || fail "the options window did not close"
    nap 0.05
  done
}

for way in taskbar; do
  for try in $(seq "$tries"); do
    step="$way, try $try"
    open_options
    read -r ox oy _ _ < <(geometry "$options")
    # OK at 208, 240 (73 by 25) from the options window's corner.
    ok=("$((ox + 244))" "$((oy + 252))")
    clicked=$(now_ms)
    case $way in
      taskbar) xdotool mousemove "${ok[@]}" click 1 mousemove "${entry[@]}" click 1 ;;
    esac
    xterm_keeps_keyboard "$clicked"
  done
  mark
done

kill -0 "$prog" 2>/dev/null || fail "the program ended"
echo "PASS"
