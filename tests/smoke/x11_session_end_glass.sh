#!/usr/bin/env bash
# The end of the session while loops pump messages, with the Amber skin (glass frames,
# whose every update reads the screen) on a 3840x2160 screen (a virtual one with a window
# manager, started by the script): SIGTERM as soon as the main window is mapped (the
# splash still fading), and SIGTERM followed at once by SIGHUP (as a session manager ends
# a session) while the overflow question waits in its own loop, each end the program
# within a bound the sanitizer build keeps with every core busy, with the log kept and,
# once the windows were shown, the settings saved: the later signal cuts nothing short.
# Usage: x11_session_end_glass.sh PROGRAM. Exit 77 (skipped) where a tool is missing.
set -uo pipefail
program=$1

. "$(dirname "$0")/xvfb.sh"
need Xvfb openbox xdotool xprop xwininfo
start_work
export SDL_AUDIODRIVER=dummy
start_xvfb 3840x2160x24
start_desktop

case=start
fail() { echo "FAIL ($case): $* (load $(load))"; cat "$work/program.err" 2>/dev/null; exit 1; }
ended() { ! alive "$prog"; }
window_of() {
  local id
  for id in $(xdotool search --name "$1" 2>/dev/null); do
    xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -q " = $prog\$" && viewable "$id" && { echo "$id"; return; }
  done
}
load() { cut -d' ' -f1-3 /proc/loadavg; }
# Milliseconds from the signal until the program has saved and let go of its windows, a
# bound only against a hang (what is checked is that the save is kept): a quiet machine
# takes well under 1 s, as does the build without the sanitizer with every core busy (a
# load of 20 on 8 cores); the sanitizer build at a load of 30 some 6 s (the glass frames
# read this screen at every update). A program that still waited for the frames' screen
# reads took many seconds more there, or never ended.
saved_bound=10000

# A program folder with the Amber skin, logging on and a one-line log; starts the program.
start_amber() {
  rm -rf "$work/home"
  mkdir -p "$work/home"
  printf '[General]\r\nSkinName=Amber\r\n[Log]\r\nEnabled=1\r\n' >"$work/home/OrvelCalc.ini"
  printf '1+1=2' >"$work/home/log.txt"
  # No frame shots: writing each frame of this screen would cost the program seconds.
  ORVELCALC_HOME="$work/home" ORVELCALC_INPUT_LOG="$work/input.log" "$program" 2>"$work/program.err" &
  prog=$!
  pids+=($prog)
  main=
  poll_limit=$start_limit
  poll eval 'main=$(window_of "^Orvel Calculator v2.0$"); [ -n "$main" ] || ended' || fail "no main window"
  poll_limit=$wait_limit
  alive "$prog" || fail "the program ended"
}
# The signals (TERM, or TERM+HUP: the second right after the first); the program must
# have saved and let go of its windows within saved_bound and then end with status 0.
# What is timed is the program's own work, up to its main window's end (the exit save
# comes before it). The sanitizer build's leak check runs after that, as the process ends,
# and takes seconds of its own on a busy machine: the end of the process is only awaited,
# within the usual limit.
end_within_bound() {
  local at took signal
  at=$(now_ms)
  for signal in ${1//+/ }; do kill -"$signal" "$prog"; done
  poll eval '! window_info "$main" >/dev/null' || fail "the main window was still there after ${poll_limit} s"
  took=$(($(now_ms) - at))
  poll ended || fail "the program did not end (its windows gone ${took} ms after the signal)"
  wait "$prog" || fail "the program ended with status $? (its windows gone ${took} ms after the signal)"
  [ "$took" -le "$saved_bound" ] || fail "the program took $took ms to save and close its windows"
  echo "saved and closed in $took ms; ended in $(($(now_ms) - at)) ms (load $(load))"
}

case="as the main window shows"
start_amber
end_within_bound TERM
head -c 5 "$work/home/log.txt" | grep -qx '1+1=2' || fail "the log was lost: $(cat "$work/home/log.txt")"
echo "ok: $case"

case="TERM and HUP while the overflow question waits"
start_amber
# The start is over (the splash gone, the windows shown) once the menu bar shows.
poll eval 'bar=$(window_of "^Menu bar of Orvel Calculator$"); [ -n "$bar" ]' || fail "the menu bar did not show"
poll holds_keyboard "$main" || fail "the main window did not take the keyboard"
# A number of 16 nines squared again and again grows past what the calculator holds: it
# asks before the step that would overflow. The start is over, so the keys reach the main
# window; each step draws the display on this large screen, so the question may take a
# while.
xdotool type --delay 20 "9999999999999999*=*=*=*=*=*=*=*="
poll eval '[ -n "$(window_of "^Orvel Calculator$")" ]' || fail "the overflow question did not show"
end_within_bound TERM+HUP
grep -q $'^DigitGrouping=' "$work/home/OrvelCalc.ini" || fail "the settings were not saved: $(tr "\r\n" " ;" <"$work/home/OrvelCalc.ini")"
grep -q $'^\\[Calculator\\]' "$work/home/OrvelCalc.ini" || fail "the main window's place was not saved"
head -c 5 "$work/home/log.txt" | grep -qx '1+1=2' || fail "the log was lost: $(cat "$work/home/log.txt")"
echo "ok: $case"
echo "PASS"
