#!/usr/bin/env bash
# The program on an X desktop (a virtual one with a window manager and a compositing
# manager, started by the script), as a user meets it: its windows are the desktop's own
# windows, the frame around the main window with its transparent corners, a click and a
# typed key reach the main window, and the desktop's close ends the program as the user's
# close does. Usage: x11_smoke.sh PROGRAM. Exit 77 (skipped) where a tool it needs is
# missing.
set -uo pipefail
program=$1
. "$(dirname "$0")/xvfb.sh"
need Xvfb openbox xcompmgr xdotool xprop
start_work
start_xvfb 1024x768x24
start_desktop cm

fail() { echo "FAIL: $*"; [ -f "$work/input.log" ] && cat "$work/input.log"; cat "$work/program.err" 2>/dev/null; exit 1; }

shot="$work/frame.png"
mkdir -p "$work/home"
export ORVELCALC_HOME="$work/home"
ORVELCALC_PRESENT_SHOT="$shot" ORVELCALC_INPUT_LOG="$work/input.log" SDL_AUDIODRIVER=dummy \
  "$program" 2>"$work/program.err" &
prog=$!
pids+=($prog)

main=
poll_limit=$start_limit
poll eval 'main=$(named "^Orvel Calculator v"); { [ -n "$main" ] && [ -s "$shot" ]; } || ! kill -0 "$prog" 2>/dev/null'
kill -0 "$prog" 2>/dev/null || fail "the program ended"
[ -n "$main" ] || fail "no X window titled Orvel Calculator"
poll_limit=$wait_limit

# The main window is a normal, managed window with a taskbar button; its frame is a
# window of its own, transient for it, off the taskbar, and lies around it.
poll eval 'xprop -root _NET_CLIENT_LIST | grep -qi "$(hex "$main")"' || fail "the main window is not managed"
xprop -id "$main" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_NORMAL || fail "the main window is not a normal window"
xprop -id "$main" _NET_WM_STATE | grep -q SKIP_TASKBAR && fail "the main window is off the taskbar"
find_frame() {
  local w x y w_ h mx my mw mh
  read -r mx my mw mh < <(geometry "$main")
  for w in $(xdotool search --class OrvelCalc); do
    xprop -id "$w" WM_TRANSIENT_FOR 2>/dev/null | grep -qi "$(hex "$main")" || continue
    xprop -id "$w" _NET_WM_WINDOW_TYPE | grep -q UTILITY || continue
    # The log and scientific windows are owned utility windows too; the frame has no title
    # and lies around the main window.
    [ -z "$(xdotool getwindowname "$w" 2>/dev/null)" ] || continue
    read -r x y w_ h < <(geometry "$w")
    [ "$x" -lt "$mx" ] && [ "$y" -lt "$my" ] && [ $((x + w_)) -gt $((mx + mw)) ] &&
      [ $((y + h)) -gt $((my + mh)) ] || continue
    frame=$w
    return 0
  done
  return 1
}
frame=
poll find_frame || fail "no frame window transient for the main window"
read -r mx my mw mh < <(geometry "$main")
read -r fx fy fw fh < <(geometry "$frame")
[ "$fx" -lt "$mx" ] && [ "$fy" -lt "$my" ] && [ $((fx + fw)) -gt $((mx + mw)) ] && [ $((fy + fh)) -gt $((my + mh)) ] ||
  fail "the frame ($fx $fy $fw $fh) is not around the main window ($mx $my $mw $mh)"

# Reads the frame shot: the frame's corner, or a digest of a crop.
shot_of() { look shot "$shot" "$@"; }
poll eval 'shot_of corner "$fx" "$fy" "$((fx + fw / 2))" "$((fy + 8))" 2>"$work/check.err"' || fail "the frame's corner does not show the desktop: $(cat "$work/check.err")"

# A click on a key of the main window's keypad reaches the key and the display changes.
# The built-in skin's keypad: the key "7" lies 77, 131 pixels from the window's corner,
# the display's number in the band 31 to 75 pixels down.
display=("$((mx + 8))" "$((my + 31))" "$((mx + mw - 8))" "$((my + 75))")
# The display as it stands once it holds still (the window may still be fading in).
before=
poll eval 'now=$(shot_of crop "${display[@]}") && [ "$now" = "$before" ] || { before=$now; false; }' ||
  fail "the display does not hold still"
cx=$((mx + 77)); cy=$((my + 131))
xdotool mousemove "$cx" "$cy" click 1
poll grep -q "^WM_LBUTTONDOWN $cx $cy$" "$work/input.log" || fail "the click did not reach the main window"
poll eval 'after=$(shot_of crop "${display[@]}") && [ "$after" != "$before" ]' || fail "the display did not change after a click on the key 7"

# A typed key arrives with its scan code and its character.
xdotool key 7
poll grep -q "WM_CHAR 55" "$work/input.log"
grep -q "^WM_KEYDOWN 55 8$" "$work/input.log" || fail "the key did not arrive as VK '7' with its scan code"
[ "$(grep -c '^WM_CHAR 55 0$' "$work/input.log")" = 1 ] || fail "the key's character did not arrive once"

# The desktop's close (the window manager's Alt+F4) closes the main window as the user
# would: the program saves its settings and ends on its own.
xdotool key alt+F4
poll eval '! kill -0 "$prog" 2>/dev/null'
kill -0 "$prog" 2>/dev/null && fail "the program did not end after the desktop's close"
wait "$prog" || fail "the program ended with status $?"
[ -f "$work/home/OrvelCalc.ini" ] || fail "no settings were saved at the close"
[ -e "$work/home/Temp" ] && fail "the Temp folder was left behind"
echo "PASS"
