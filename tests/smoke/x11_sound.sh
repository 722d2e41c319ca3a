#!/usr/bin/env bash
# The program's sounds on an X desktop (a virtual one with a window manager, started by
# the script), heard through SDL's disk audio driver, which writes what the device plays
# into a file: the first start installs the shipped sounds into the user's program folder,
# the program opens no audio device while it only starts and idles (no file), a refused
# key (Backspace on "0") plays its sound (samples that are not silence), and the program
# still ends at once on the desktop's close. Usage: x11_sound.sh PROGRAM. Exit 77
# (skipped) where a tool it needs is missing.
set -uo pipefail
program=$1

. "$(dirname "$0")/xvfb.sh"
need Xvfb openbox xdotool xprop
start_work
start_xvfb 1024x768x24
start_desktop

fail() { echo "FAIL: $*"; cat "$work/program.err" 2>/dev/null; exit 1; }

# The number of non-zero bytes in the audio file (0 when there is none).
loud_bytes() { tr -d '\000' <"$work/audio.raw" 2>/dev/null | wc -c; }

# A first start: the program folder is made in the user's data folder.
unset ORVELCALC_HOME
export XDG_DATA_HOME="$work/data"
ORVELCALC_INPUT_LOG="$work/input.log" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" \
  "$program" 2>"$work/program.err" &
prog=$!
pids+=($prog)

main=
poll_limit=$start_limit
poll eval '{ main=$(named "^Orvel Calculator v"); [ -n "$main" ] && viewable "$main"; } || ! kill -0 "$prog" 2>/dev/null'
kill -0 "$prog" 2>/dev/null || fail "the program ended"
[ -n "$main" ] || fail "no X window titled Orvel Calculator"
# The start is over (the splash gone, the main window faded in) once the menu bar shows on
# it; until then the main window shows nothing, and a close of a window that shows nothing
# is not taken.
poll eval 'bar=$(named "^Menu bar of Orvel Calculator$"); [ -n "$bar" ] && viewable "$bar"' || fail "the menu bar did not show"
poll_limit=$wait_limit

for sound in MsgInformation MsgExclamation Default MenuClick; do
  [ -s "$work/data/orvelcalc/Sounds/$sound.wav" ] || fail "the first start did not install $sound.wav"
done

# Started and idle: no sound was asked for, so no device is open and the driver has made
# no file. (Time for the start-up to finish; the check holds for any wait.)
sleep 2
[ -e "$work/audio.raw" ] && fail "the idle program opened the audio device"

# Backspace on the display's "0" is refused with the beep.
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || xdotool windowfocus --sync "$main"
# Pressed again until it arrived (before the program has the keyboard it goes elsewhere).
backspace() {
  local _
  xdotool key BackSpace
  for _ in {1..20}; do
    grep -q "^WM_KEYDOWN 8 " "$work/input.log" 2>/dev/null && return 0
    nap 0.05
  done
  return 1
}
poll backspace || fail "Backspace did not reach the program"
loud=0
poll eval 'loud=$(loud_bytes); [ "$loud" -gt 1000 ]' || fail "Backspace on 0 wrote $loud audible bytes"

# The desktop's close ends the program at once, sound device and all: Alt+F4 pressed as a
# person presses it, which the window manager takes as its close of the active window.
# (Keys sent to the window alone never go down at the X server, so a look at the server's
# keyboard while they come, which the program takes when the focus moves, lets them go.)
poll holds_keyboard "$main" || fail "the main window does not have the keyboard"
xdotool key alt+F4
poll eval '! kill -0 "$prog" 2>/dev/null'
kill -0 "$prog" 2>/dev/null && fail "the program did not end on the desktop's close"
wait "$prog"
rc=$?
[ "$rc" = 0 ] || fail "the program ended with $rc"
# The disk driver announces itself; nothing else is said about sound.
grep -v "disk i/o audio driver\|Writing to file" "$work/program.err" | grep -qi "audio\|alsa\|pulse" &&
  fail "the program wrote about its sound"
echo "PASS: x11 sound (Backspace on 0 wrote $loud audible bytes)"
