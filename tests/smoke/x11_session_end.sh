#!/usr/bin/env bash
# The end of the desktop session for the program on an X display (a virtual one started
# by the script): after a calculation, SIGTERM, SIGHUP and the loss of the display (the X
# server ends) each save the calculation log and the settings as a close does, remove the
# Temp folder and end the program within a few seconds, without a question. So do SIGTERM
# and SIGHUP sent together, in either order (as a session manager ends a session), on
# both presenters: the second signal does not cut the save short, however busy the
# machine, and the program ends within a bound (end_bound) that the sanitizer build keeps
# with every core busy.
# With FAULT_LIBRARY (save_fault.c), a disk that does not answer at the end of the session
# (every flush held up 5 s): SIGTERM and then SIGHUP end the program within about 3 s of
# the signals, by the later one, with the Temp folder removed; the settings and the log
# line, whose flushes were held up, land afterwards (the program's flushing process puts
# them in place once their flushes return).
# Usage: x11_session_end.sh PROGRAM [FAULT_LIBRARY]. Exit 77 (skipped) where a tool it
# needs is missing.
set -uo pipefail
program=$1
fault=${2:-}

. "$(dirname "$0")/xvfb.sh"
need Xvfb xdotool
start_work

export SDL_AUDIODRIVER=dummy

# Seconds from the first signal to the end of the program that a save and end may take:
# the sanitizer build at a load of 30 on 8 cores ends in well under this (its leak check
# included), a program that waits for something that cannot come does not.
end_bound=20
# Seconds from the signals to the end when the disk does not answer: the watchdog gives
# the save 2.5 s without progress from the second one.
stalled_bound=4
load() { cut -d' ' -f1-3 /proc/loadavg; }
fail() { echo "FAIL ($case): $* (load $(load))"; cat "$work/program.err" 2>/dev/null; exit 1; }

# Starts the program on a fresh program folder with logging on, and makes the calculation
# 7+8= with typed keys; leaves its pid in $prog. The arguments (NAME=VALUE) set more of its
# environment.
start_and_calculate() {
  home="$work/$case"
  mkdir -p "$home"
  printf '[Log]\r\nEnabled=1\r\n' >"$home/OrvelCalc.ini"
  # The sdl presenter's frame shots tell when its start is over.
  local shot=
  [ "$presenter" = sdl ] && shot="$work/$case.png"
  env "$@" ORVELCALC_PRESENTER=$presenter ORVELCALC_HOME="$home" ORVELCALC_INPUT_LOG="$work/$case.input" \
    ORVELCALC_PRESENT_SHOT="$shot" "$program" 2>"$work/program.err" &
  prog=$!
  pids+=($prog)
  main=
  poll_limit=$start_limit
  # The x11 presenter's main window is an X window of its own; the sdl presenter's one
  # window shows the whole screen.
  local title="^Orvel Calculator v" ready=true
  [ "$presenter" = sdl ] && title="^Orvel Calculator" && ready="sdl_started $shot"
  poll eval '{ main=$(named "$title"); [ -n "$main" ] && viewable "$main" && [ -d "$home/Temp" ] &&
               $ready; } || ! kill -0 "$prog" 2>/dev/null'
  kill -0 "$prog" 2>/dev/null || fail "the program ended"
  [ -n "$main" ] || fail "no X window titled Orvel Calculator"
  poll_limit=$wait_limit
  # The keys reach the main window once it has the focus (the window fades in first):
  # typed again until they arrived.
  typed() {
    xdotool windowfocus --sync "$main" 2>/dev/null
    xdotool type --delay 30 "7+8="
    local _
    # All four, in order (a key typed while the window was still taking the focus may be
    # lost: the calculation is typed again then).
    for _ in $(seq 20); do
      [[ "$(awk '/^WM_CHAR/{printf "%s ", $2}' "$work/$case.input" 2>/dev/null)" == *"55 43 56 61 " ]] &&
        return 0
      sleep 0.05
    done
    return 1
  }
  poll typed || fail "the typed keys did not reach the main window"
}

# Sends the signals (TERM+HUP: one right after the other, while the program saves);
# sets signalled_at (ms) to just before the first went (nothing is run between them, so
# that the second comes while the program saves).
send_signals() {
  local signal
  signalled_at=$(now_ms)
  for signal in ${1//+/ }; do kill -"$signal" "$prog"; done
}
# Waits for the program to end; sets took (ms since the signals).
await_end() {
  poll eval '! kill -0 "$prog" 2>/dev/null'
  took=$(($(now_ms) - signalled_at))
  kill -0 "$prog" 2>/dev/null && fail "the program did not end"
}
# Waits for the program to end and checks what it left.
expect_saved() {
  await_end
  wait "$prog" || fail "the program ended with status $? after $took ms"
  [ "$took" -le $((end_bound * 1000)) ] || fail "the program took $took ms to end"
  # One calculation or several (keys typed again until one arrived): the last line is it.
  [ "$(tail -c 6 "$home/log.txt" 2>/dev/null)" = "7+8=15" ] ||
    fail "the log line is not in log.txt: $(cat "$home/log.txt" 2>/dev/null)"
  grep -q '^DigitGrouping=' "$home/OrvelCalc.ini" || fail "the settings were not saved"
  grep -q '^Left=' "$home/OrvelCalc.ini" || fail "the windows' places were not saved"
  [ -e "$home/Temp" ] && fail "the Temp folder was left behind"
  echo "ok: $case (ended $took ms after the signal, load $(load))"
}

start_xvfb 1024x768x24
presenter=x11
for signals in TERM HUP TERM+HUP HUP+TERM; do
  case=$signals
  start_and_calculate
  # Together: the second right after the first, while the program saves.
  send_signals "$signals"
  expect_saved
done
presenter=sdl
for signals in TERM+HUP HUP+TERM; do
  case=sdl-$signals
  start_and_calculate
  send_signals "$signals"
  expect_saved
done
presenter=x11

# The X server ends under the program.
case=lost-display
xvfb=$xvfb_pid
start_and_calculate
signalled_at=$(now_ms)
kill "$xvfb"
expect_saved
grep -q "connection to the X display was lost" "$work/program.err" ||
  fail "the lost display was not noticed as such"

if [ -n "$fault" ]; then
  # The helper library comes before a sanitizer's runtime in the list of preloaded ones.
  export ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  start_xvfb 1024x768x24
  case=stalled-flush
  start_and_calculate LD_PRELOAD="$fault" SAVE_FAULT_FSYNC_MS=5000 SAVE_FAULT_WHILE="$work/stalled"
  touch "$work/stalled"
  send_signals TERM+HUP
  await_end
  wait "$prog"
  status=$?
  # By the later of the two signals as they reached it (the kernel hands SIGHUP over
  # first when both are pending).
  [ "$status" = 129 ] || [ "$status" = 143 ] ||
    fail "the program ended with status $status after $took ms, not by SIGHUP or SIGTERM"
  [ "$took" -le $((stalled_bound * 1000)) ] ||
    fail "the program ended $took ms after the signals"
  [ -e "$home/Temp" ] && fail "the Temp folder was left behind"
  # A few flushes of 5 s each, one after the other.
  poll_limit=40
  poll eval 'grep -q "^DigitGrouping=" "$home/OrvelCalc.ini" && [ "$(tail -c 6 "$home/log.txt" 2>/dev/null)" = "7+8=15" ]' ||
    fail "the settings and the log line did not land: $(cat "$home/log.txt" 2>/dev/null)"
  echo "ok: $case (ended $took ms after the signals, load $(load))"
fi
echo "PASS"
