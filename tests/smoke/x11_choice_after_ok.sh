#!/usr/bin/env bash
# The person's choice of another program right after OK in the options window (a virtual
# display with a window manager and a panel, started by the script; xmessage is the other
# program) stays the person's: the options window fades out for a quarter of a second and
# then hands the activation back to the calculator, which must not take the keyboard back
# from the program chosen meanwhile.
# - "taskbar": OK, and at once a press on the panel and the panel's request to activate
#   xmessage (as a taskbar's entry does);
# - "switcher": OK, and Alt+Tab as soon as the closing options window has left the window
#   manager's list, so that the task switcher reaches xmessage, not the calculator.
# The way WAY (taskbar or switcher; both, one after the other, when none is named) is
# tried TRIES times (5 unless the environment says otherwise); after each the options
# window is gone, the program rests and xmessage holds the keyboard at every look (5 ms
# apart) throughout the next 2 s.
# Usage: x11_choice_after_ok.sh PROGRAM PANEL [WAY]. Exit 77 (skipped) where a tool is
# missing.
set -u
program=$1
panel=$2
ways=${3:-taskbar switcher}
here=$(dirname "$0")
. "$here/xvfb.sh"
need Xvfb openbox xdotool xprop xwininfo xmessage
start_work

panel_h=32
screen_w=1280
screen_h=800
start_xvfb "${screen_w}x${screen_h}x24"
start_desktop
start_panel "$panel" "$panel_h"
shot="$work/frame.png"

step=start
fail() { fail_on_desktop "$step" "$*"; }

poll grep -q '^ready$' "$work/panel.out" || fail "the panel did not start"
start_other_program

mkdir -p "$work/home"
start_program_settled
read -r mx my _ _ < <(geometry "$main")
# The built-in skin's frame: its caption band 14 pixels above the main window's top.
caption=("$((mx + 160))" "$((my - 14))")
# An empty place on the panel (its tray's icons stand at its left end).
on_panel=("$((screen_w / 2))" "$((screen_h - panel_h / 2))")

# Whether the window manager lists window W among its windows (the task switcher's).
managed() { xprop -root _NET_CLIENT_LIST | grep -qi "$(hex "$1")\b"; }
# Whether xmessage holds the keyboard at every look for MS milliseconds.
keeps_keyboard() { look holds-keyboard "$other" "$1"; }

tries=${TRIES:-5}
for way in $ways; do
  for try in $(seq "$tries"); do
    step="$way, try $try"
    open_options
    read -r ox oy _ _ < <(geometry "$options")
    # OK at 208, 240 (73 by 25) from the options window's corner.
    ok=("$((ox + 244))" "$((oy + 252))")
    case $way in
      taskbar) xdotool mousemove "${ok[@]}" click 1 mousemove "${on_panel[@]}" click 1 windowactivate "$other" ;;
      switcher)
        # Alt+Tab as soon as the program has taken the OK: the closing window has left the
        # window manager's list.
        xdotool mousemove "${ok[@]}" click 1
        poll eval '! managed "$options"' || fail "the closing options window stayed in the window manager's list"
        xdotool key alt+Tab
        ;;
    esac
    poll eval '[ -z "$(named "^Options$")" ] && [ -e "$shot.rest" ]' ||
      fail "the options window did not close, or the program did not rest after it"
    keeps_keyboard 2000 || fail "the calculator took the keyboard back from xmessage"
  done
  mark
done

kill -0 "$prog" 2>/dev/null || fail "the program ended"
echo "PASS"
