#!/usr/bin/env bash
# The program on a real (virtual) X display: it opens its window, presents the screen,
# and a click and a key sent through the X server reach its window.
# Usage: sdl_smoke.sh PROGRAM. Exit 77 (skipped) where a tool it needs is missing.
set -uo pipefail
start=$SECONDS
program=$1
. "$(dirname "$0")/xvfb.sh"
need Xvfb xdotool
start_work
# Its own marks: the seconds since the start and what was reached, on standard error.
mark() { echo "[$((SECONDS - start))s] $*" >&2; }
start_xvfb 1024x768x24

fail() { echo "FAIL: $*"; [ -f "$work/input.log" ] && cat "$work/input.log"; exit 1; }

# The sdl presenter by name (the x11 one is the default on an X display).
export ORVELCALC_PRESENTER=sdl
# Without a display the program says so and fails.
if DISPLAY=:999999 "$program" 2>"$work/nodisplay.err"; then fail "started without a display"; fi
grep -q "display" "$work/nodisplay.err" || fail "no clear message without a display: $(cat "$work/nodisplay.err")"

shot="$work/frame.png"
# The program folder (settings, skins, Temp) is the test's own.
mkdir -p "$work/home"
export ORVELCALC_HOME="$work/home"
# In a sanitizer build the program now ends on its own, so the leak check runs: the desktop
# bus library that SDL loads keeps a buffer for the whole process, which is its own.
start_program ORVELCALC_SCREEN_SIZE=800x600
poll_limit=$start_limit
poll eval '[ -s "$shot" ] || ! kill -0 "$prog" 2>/dev/null'
kill -0 "$prog" 2>/dev/null || fail "the program ended: $(cat "$work/program.err")"
[ -s "$shot" ] || fail "no frame presented"
poll_limit=$wait_limit

mark frame; win=
poll eval 'win=$(named "Orvel Calculator"); [ -n "$win" ]'
[ -n "$win" ] || fail "no window titled Orvel Calculator"
mark found; read -r w h < <(xdotool getwindowgeometry --shell "$win" | awk -F= '/WIDTH|HEIGHT/{print $2}' | paste -sd' ')
[ "$w" = 800 ] && [ "$h" = 600 ] || fail "window is ${w}x$h, not the virtual screen's 800x600"

# The presented frame is the virtual screen: 800 x 600, the desktop's colour where no
# window is, and the main window (placed at the screen's top-left corner on a first run)
# over the desktop there.
# The window fades in, so a few frames may go by before it shows: look again for a while.
check_frame() {
  local pixels desktop="58 74 92"
  pixels=$(look shot "$1" pixel 700 100 150 100) || return 1
  [ "$(sed -n 1p <<<"$pixels")" = "800 600" ] && [ "$(sed -n 2p <<<"$pixels")" = "$desktop" ] &&
    [ "$(sed -n 3p <<<"$pixels")" != "$desktop" ]
}
poll eval 'cp "$shot" "$work/frame-copy.png" 2>/dev/null && check_frame "$work/frame-copy.png" 2>/dev/null' || fail "the presented frame is not the expected screen (its size, the pixels at 700,100 and" \
  "150,100: $(look shot "$shot" pixel 700 100 150 100 | tr '\n' ' '))"

# A click on the main window and a key; presses are logged at screen pixels.
mark pngchecked
xdotool mousemove --window "$win" 150 100 click 1
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key --window "$win" 7
poll grep -q "WM_CHAR 55" "$work/input.log"
mark inputwait; grep -q "^WM_LBUTTONDOWN 150 100$" "$work/input.log" || fail "the click did not reach the window"
grep -q "^WM_KEYDOWN 55 8$" "$work/input.log" || fail "the key did not arrive as VK '7' with its scan code"
grep -q "^WM_CHAR 55 0$" "$work/input.log" || fail "the key's character did not arrive"
[ "$(grep -c '^WM_CHAR' "$work/input.log")" = 1 ] || fail "the character arrived more than once"

# Resizing the real window resizes the virtual screen and tells the windows.
mark resize; xdotool windowsize "$win" 700 500
poll grep -q "^WM_DISPLAYCHANGE 700 500$" "$work/input.log" || fail "no WM_DISPLAYCHANGE for the new size"
shot_size() { look shot "$shot" size; }
poll eval '[ "$(shot_size)" = "700 500" ]' || fail "the presented frame did not take the new size"

# Alt+F4 closes the main window as the user would: the program saves its settings in its
# folder, removes its Temp folder and ends on its own.
mark close; xdotool key --window "$win" alt+F4
poll eval '! kill -0 "$prog" 2>/dev/null'
kill -0 "$prog" 2>/dev/null && fail "the program did not end after Alt+F4"
wait "$prog" || fail "the program ended with status $?: $(cat "$work/program.err")"
[ -f "$work/home/OrvelCalc.ini" ] || fail "no settings were saved at the close"
[ -e "$work/home/Temp" ] && fail "the Temp folder was left behind"
echo "PASS"
