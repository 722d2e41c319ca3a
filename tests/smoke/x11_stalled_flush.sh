#!/usr/bin/env bash
# The end of the session on a disk that holds a call up (a virtual X display, started by
# the script; both presenters): after the calculation 7+8=, one kind of call on the
# program's files is held up 5 s each time, as a disk that does not answer holds it:
# - flush: every fsync, fdatasync and syncfs (strace holds them in the kernel, where the
#   thread making them takes no signal);
# - rename: every rename onto a name in the program folder (FAULT_LIBRARY, save_fault.c:
#   strace, holding a rename while a signal comes, loses track of the thread now and then);
# - write: every write to a file of the program folder (the same library).
# Then SIGTERM and, 0.2 s later, SIGHUP, or SIGHUP alone. The program ends by the last
# signal within 5 s of it, its Temp folder removed, and standard error names the files
# whose save the disk held up; those land afterwards, each whole (the program's flushing
# process finishes them): "7+8=15" in log.txt and the settings with the windows' places
# within 30 s of the signal, and no new file of the save left beside them.
# Usage: x11_stalled_flush.sh PROGRAM FAULT_LIBRARY [ROUNDS] [HELD...]: ROUNDS ends of
# each kind on each presenter (1 unless given); HELD the kinds (all three unless given).
# Exit 77 (skipped) where a tool it needs is missing.
set -uo pipefail
program=$1
fault=$2
rounds=${3:-1}
shift $(($# < 3 ? $# : 3))
kinds=("${@:-flush rename write}")
kinds=(${kinds[*]})

. "$(dirname "$0")/xvfb.sh"
need Xvfb xdotool strace
start_work
export SDL_AUDIODRIVER=dummy
# The helper library comes before a sanitizer's runtime in the list of preloaded ones.
export ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

# Milliseconds from the last signal to the end: the watchdog gives a save 2.5 s without
# progress; the rest is the machine's.
end_bound=5000
# Milliseconds from the last signal until the files of the end are in place: a few held
# calls of 5 s each, one after the other.
land_bound=30000
# How long each call is held up (milliseconds).
hold_ms=5000
load() { cut -d' ' -f1-3 /proc/loadavg; }
fail() {
  echo "FAIL ($case): $* (load $(load))"
  echo "--- program"; cat "$work/$case.err" 2>/dev/null
  echo "--- strace"; tail -n 20 "$work/strace.err" 2>/dev/null
  exit 1
}

# Starts the program on a fresh program folder with logging on and makes the calculation
# 7+8= with typed keys (as x11_session_end.sh does); the arguments (NAME=VALUE) set more of
# its environment. Sets prog and home.
start_and_calculate() {
  home="$work/$case"
  mkdir -p "$home"
  printf '[Log]\r\nEnabled=1\r\n' >"$home/OrvelCalc.ini"
  local shot=
  [ "$presenter" = sdl ] && shot="$work/$case.png"
  env "$@" ORVELCALC_PRESENTER=$presenter ORVELCALC_HOME="$home" ORVELCALC_INPUT_LOG="$work/$case.input" \
    ORVELCALC_PRESENT_SHOT="$shot" "$program" 2>"$work/$case.err" &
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

# Holds the calls of kind $held from now on: strace attached to the program (and the
# processes it starts), or the helper library's flag file.
hold_calls() {
  local calls
  case $held in
    flush) calls=fsync,fdatasync,syncfs ;;
    *) touch "$work/$case.held"; return ;;
  esac
  strace -f -qq -o "$work/$case.trace" -e trace=$calls \
    -e inject=$calls:delay_enter=$((hold_ms * 1000)) -p "$prog" 2>"$work/strace.err" &
  tracer=$!
  pids+=($tracer)
  poll traced || fail "strace did not take the program in hand"
  tracers+=("$tracer:$case")
}

# Whether the files of the end of case $1 (program folder $2) are in place, whole.
landed() {
  [ "$(tail -c 6 "$2/log.txt" 2>/dev/null)" = "7+8=15" ] &&
    grep -q $'^DigitGrouping=' "$2/OrvelCalc.ini" && grep -q $'^Left=' "$2/OrvelCalc.ini"
}
# Whether a new file of the save is still beside the files it replaces.
leftovers() { compgen -G "$1/.OrvelCalc.ini.*" >/dev/null || compgen -G "$1/TempLog_*" >/dev/null; }

start_xvfb 1024x768x24
# Each round's files land while later rounds run: they are looked at once every round is
# over, each against its own deadline.
tracers=()
landings=()
for presenter in x11 sdl; do
  for held in "${kinds[@]}"; do
    for signals in TERM+HUP HUP; do
      for round in $(seq "$rounds"); do
        case=$presenter-$held-$signals-$round
        case $held in
          write | rename)
            start_and_calculate LD_PRELOAD="$fault" SAVE_HOLD_${held^^}_MS=$hold_ms \
              SAVE_HOLD_FOLDER="$work/$case" SAVE_FAULT_WHILE="$work/$case.held"
            ;;
          *) start_and_calculate ;;
        esac
        hold_calls
        if [ "$signals" = TERM+HUP ]; then
          kill -TERM "$prog"
          nap 0.2
        fi
        kill -HUP "$prog"
        signalled_at=$(now_ms)
        poll eval '! alive "$prog"'
        took=$(($(now_ms) - signalled_at))
        alive "$prog" && fail "the program did not end"
        wait "$prog"
        status=$?
        [ "$status" = 129 ] || fail "the program ended with status $status after $took ms, not by SIGHUP"
        [ "$took" -le "$end_bound" ] || fail "the program ended $took ms after the last signal"
        [ -e "$home/Temp" ] && fail "the Temp folder was left behind"
        for file in "$home/log.txt" "$home/OrvelCalc.ini"; do
          grep -qF "$file is not saved yet, as the disk does not answer" "$work/$case.err" ||
            fail "standard error does not name $file as not saved yet"
        done
        grep -q "could not be saved" "$work/$case.err" && fail "a save failed"
        # Noted the moment the files land, while later rounds run.
        (
          until landed "$case" "$home"; do
            [ $(($(now_ms) - signalled_at)) -le $((2 * land_bound)) ] || exit 1
            nap 0.05
          done
          now_ms >"$work/$case.landed"
        ) &
        pids+=($!)
        landings+=("$case:$home:$signalled_at:$!")
        echo "ok: $case ended $took ms after the last signal (load $(load))"
      done
    done
  done
done
for entry in "${landings[@]}"; do
  IFS=: read -r case home signalled_at watcher <<<"$entry"
  wait "$watcher"
  landed_at=$(cat "$work/$case.landed" 2>/dev/null)
  [ -n "$landed_at" ] && [ $((landed_at - signalled_at)) -le "$land_bound" ] ||
    fail "the files did not land within $land_bound ms: log.txt holds '$(cat "$home/log.txt" 2>/dev/null)'"
  echo "ok: $case landed $((landed_at - signalled_at)) ms after the last signal"
  # The flushing process's last steps (the folders' flushes, a backup) take a few more
  # held calls; then nothing of the save is left beside the files.
  until ! leftovers "$home"; do
    [ $(($(now_ms) - signalled_at)) -le $((2 * land_bound)) ] ||
      fail "new files of the save were left: $(ls -a "$home")"
    nap 0.1
  done
done
for entry in "${tracers[@]}"; do
  tracer=${entry%%:*} case=${entry#*:}
  poll eval '! alive "$tracer"' || fail "strace did not end"
  grep -q '(' "$work/$case.trace" || fail "no call was held up: $(cat "$work/$case.trace")"
done
echo "PASS"
