#!/usr/bin/env bash
# The end of the desktop session for the program on an X display (a virtual one started
# by the script): after a calculation, SIGTERM, SIGHUP and the loss of the display (the X
# server ends) each save the calculation log and the settings as a close does, remove the
# Temp folder and end the program within a few seconds, without a question.
# Usage: x11_session_end.sh PROGRAM. Exit 77 (skipped) where a tool it needs is missing.
set -uo pipefail
program=$1

. "$(dirname "$0")/xvfb.sh"
need Xvfb xdotool
start_work

export SDL_AUDIODRIVER=dummy

fail() { echo "FAIL ($case): $*"; cat "$work/program.err" 2>/dev/null; exit 1; }

# Starts the program on a fresh program folder with logging on, and makes the calculation
# 7+8= with typed keys; leaves its pid in $prog.
start_and_calculate() {
  home="$work/$case"
  mkdir -p "$home"
  printf '[Log]\r\nEnabled=1\r\n' >"$home/OrvelCalc.ini"
  ORVELCALC_HOME="$home" ORVELCALC_INPUT_LOG="$work/$case.input" "$program" 2>"$work/program.err" &
  prog=$!
  pids+=($prog)
  main=
  poll_limit=$start_limit
  poll eval '{ main=$(named "^Orvel Calculator v"); [ -n "$main" ] && viewable "$main" && [ -d "$home/Temp" ]; } ||
             ! kill -0 "$prog" 2>/dev/null'
  kill -0 "$prog" 2>/dev/null || fail "the program ended"
  [ -n "$main" ] || fail "no X window titled Orvel Calculator"
  poll_limit=$wait_limit
  # The keys reach the main window once it has the focus (the window fades in first):
  # typed again until they arrived.
  typed() {
    xdotool windowfocus --sync "$main" 2>/dev/null
    xdotool type --delay 30 "7+8="
    local _
    for _ in $(seq 20); do grep -q "^WM_CHAR 61 0$" "$work/$case.input" 2>/dev/null && return 0; sleep 0.05; done
    return 1
  }
  poll typed || fail "the typed keys did not reach the main window"
}

# Waits for the program to end and checks what it left.
expect_saved() {
  poll eval '! kill -0 "$prog" 2>/dev/null'
  kill -0 "$prog" 2>/dev/null && fail "the program did not end"
  wait "$prog" || fail "the program ended with status $?"
  # One calculation or several (keys typed again until one arrived): the last line is it.
  [ "$(tail -c 6 "$home/log.txt" 2>/dev/null)" = "7+8=15" ] ||
    fail "the log line is not in log.txt: $(cat "$home/log.txt" 2>/dev/null)"
  grep -q '^DigitGrouping=' "$home/OrvelCalc.ini" || fail "the settings were not saved"
  grep -q '^Left=' "$home/OrvelCalc.ini" || fail "the windows' places were not saved"
  [ -e "$home/Temp" ] && fail "the Temp folder was left behind"
  echo "ok: $case"
}

start_xvfb 1024x768x24
for signal in TERM HUP; do
  case=$signal
  start_and_calculate
  kill -"$signal" "$prog"
  expect_saved
done

# The X server ends under the program.
case=lost-display
xvfb=$xvfb_pid
start_and_calculate
kill "$xvfb"
expect_saved
grep -q "connection to the X display was lost" "$work/program.err" ||
  fail "the lost display was not noticed as such"
echo "PASS"
