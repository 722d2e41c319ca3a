#!/usr/bin/env bash
# The end of the session on a disk that does not answer a flush (a virtual X display,
# started by the script; both presenters): after the calculation 7+8=, strace is attached
# to the program and holds every flush (fsync, fdatasync, syncfs) up 5 s in the kernel,
# where the program's thread takes no signal; then SIGTERM and, 0.2 s later, SIGHUP. The
# program ends by the later signal within 5 s of it, with every file of the end in place
# although its flush never returned: "7+8=15" in log.txt, the settings with the windows'
# places, and the Temp folder removed; standard error names the files whose flush did not
# return.
# Usage: x11_stalled_flush.sh PROGRAM [ROUNDS]: ROUNDS ends on each presenter (2 unless
# given). Exit 77 (skipped) where a tool it needs is missing.
set -uo pipefail
program=$1
rounds=${2:-2}

. "$(dirname "$0")/xvfb.sh"
need Xvfb xdotool strace
start_work
export SDL_AUDIODRIVER=dummy

# Milliseconds from the later signal to the end: the watchdog gives a save 2.5 s without
# progress; the rest is the machine's.
end_bound=5000
# How long each flush is held up (microseconds).
stall_us=5000000
load() { cut -d' ' -f1-3 /proc/loadavg; }
fail() {
  echo "FAIL ($case): $* (load $(load))"
  echo "--- program"; cat "$work/program.err" 2>/dev/null
  echo "--- strace"; tail -n 20 "$work/strace.err" 2>/dev/null
  exit 1
}

# Starts the program on a fresh program folder with logging on and makes the calculation
# 7+8= with typed keys (as x11_session_end.sh does); sets prog and home.
start_and_calculate() {
  home="$work/$case"
  mkdir -p "$home"
  printf '[Log]\r\nEnabled=1\r\n' >"$home/OrvelCalc.ini"
  local shot=
  [ "$presenter" = sdl ] && shot="$work/$case.png"
  ORVELCALC_PRESENTER=$presenter ORVELCALC_HOME="$home" ORVELCALC_INPUT_LOG="$work/$case.input" \
    ORVELCALC_PRESENT_SHOT="$shot" "$program" 2>"$work/program.err" &
  prog=$!
  pids+=($prog)
  main=
  poll_limit=$start_limit
  local title="^Orvel Calculator v" ready=true
  [ "$presenter" = sdl ] && title="^Orvel Calculator" && ready="sdl_started $shot"
  poll eval '{ main=$(named "$title"); [ -n "$main" ] && viewable "$main" && [ -d "$home/Temp" ] &&
               $ready; } || ! alive "$prog"'
  alive "$prog" || fail "the program ended"
  [ -n "$main" ] || fail "no X window titled Orvel Calculator"
  poll_limit=$wait_limit
  typed() {
    xdotool windowfocus --sync "$main" 2>/dev/null
    xdotool type --delay 30 "7+8="
    local _
    for _ in $(seq 20); do
      [[ "$(awk '/^WM_CHAR/{printf "%s ", $2}' "$work/$case.input" 2>/dev/null)" == *"55 43 56 61 " ]] &&
        return 0
      nap 0.05
    done
    return 1
  }
  poll typed || fail "the typed keys did not reach the main window"
}

# Whether strace has every thread of the program in hand.
traced() {
  local status
  for status in /proc/"$prog"/task/*/status; do
    grep -q $'^TracerPid:\t[1-9]' "$status" 2>/dev/null || return 1
  done
}

start_xvfb 1024x768x24
# Each round's strace goes on while the files' flushes it holds up are still to return
# (the program has ended by then): the traces are looked at once every round is over.
tracers=()
for presenter in x11 sdl; do
  for round in $(seq "$rounds"); do
    case=$presenter-$round
    start_and_calculate
    strace -f -qq -o "$work/$case.trace" -e trace=fsync,fdatasync,syncfs \
      -e inject=fsync,fdatasync,syncfs:delay_enter=$stall_us -p "$prog" 2>"$work/strace.err" &
    tracer=$!
    pids+=($tracer)
    poll traced || fail "strace did not take the program in hand"
    kill -TERM "$prog"
    nap 0.2
    kill -HUP "$prog"
    signalled_at=$(now_ms)
    poll eval '! alive "$prog"'
    took=$(($(now_ms) - signalled_at))
    alive "$prog" && fail "the program did not end"
    wait "$prog"
    status=$?
    [ "$status" = 129 ] || fail "the program ended with status $status after $took ms, not by SIGHUP"
    [ "$took" -le "$end_bound" ] || fail "the program ended $took ms after the later signal"
    tracers+=("$tracer:$case")
    [ "$(tail -c 6 "$home/log.txt" 2>/dev/null)" = "7+8=15" ] ||
      fail "the log line is not in log.txt: $(cat "$home/log.txt" 2>/dev/null)"
    grep -q $'^DigitGrouping=' "$home/OrvelCalc.ini" || fail "the settings were not saved"
    grep -q $'^Left=' "$home/OrvelCalc.ini" || fail "the windows' places were not saved"
    [ -e "$home/Temp" ] && fail "the Temp folder was left behind"
    for file in "$home/log.txt" "$home/OrvelCalc.ini"; do
      grep -qF "$file is saved, but the disk did not finish a flush of it" "$work/program.err" ||
        fail "standard error does not name $file as not flushed"
    done
    echo "ok: $case (ended $took ms after the later signal, load $(load))"
  done
done
for entry in "${tracers[@]}"; do
  tracer=${entry%%:*} case=${entry#*:}
  poll eval '! alive "$tracer"' || fail "strace did not end"
  grep -q 'fsync(' "$work/$case.trace" || fail "no flush was held up: $(cat "$work/$case.trace")"
done
echo "PASS"
