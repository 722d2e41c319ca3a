#!/usr/bin/env bash
# The end of the session on a disk that holds a call up (a virtual X display, started by
# the script; both presenters): after the calculation 7+8=, one kind of call on the
# program's files is held up 5 s each time, as a disk that does not answer holds it:
# - flush: every fsync, fdatasync and syncfs (strace holds them in the kernel, where the
#   thread making them takes no signal);
# - rename: every rename onto a name in the program folder (FAULT_LIBRARY, save_fault.c:
#   strace, holding a rename while a signal comes, loses track of the thread now and then);
# - write: every write to a file of the program folder (the same library);
# - open: every opening of a file or folder in the program folder, or of the folder itself
#   (the same library), so that the new files of the save cannot be made for a while;
# - unlink: every removal in the program folder (the same library).
# Then SIGTERM and, 0.2 s later, SIGHUP, or SIGHUP alone. The program ends by the last
# signal within 5 s of it, its Temp folder removed (soon after), and standard error names
# the files whose save the disk held up; those land afterwards, each whole (the program's
# flushing process finishes them): "7+8=15" in log.txt and the settings with the windows'
# places within 30 s of the signal, and no new file of the save left beside them.
# Two more kinds end a run so and start the next one on the same program folder:
# - next: the first run's renames are held (20 s each on x11, longer than the next start
#   waits for that save, which then tells that it leaves the first run's files to it in a
#   box; 5 s on sdl, within its wait); the next start comes at once, makes 9+9= and is
#   ended too: both runs' lines land in log.txt, in that order, and nothing is left beside.
# - killed: the first run's flushing process is killed while it waits for a held write (its
#   files made, nothing written) or for the rename onto log.txt (the log written whole): the
#   next start tells, once, in a box and on standard error, what was lost (the lines, the
#   settings' changes) or where the log is kept ("log unsaved <date>.txt", holding 7+8=15).
# Usage: x11_stalled_flush.sh PROGRAM FAULT_LIBRARY [ROUNDS] [HELD...]: ROUNDS ends of
# each kind on each presenter (1 unless given); HELD the kinds (flush, rename, write, open
# and unlink unless given). Exit 77 (skipped) where a tool it needs is missing.
set -uo pipefail
program=$1
fault=$2
rounds=${3:-1}
shift $(($# < 3 ? $# : 3))
kinds=("${@:-flush rename write open unlink}")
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
# its environment. Sets prog and home. With `folder` set, the program folder is that one
# (kept as it is when it is there); with `keys`, those are typed; with `box`, the start
# shows a message box first, which is answered.
start_and_calculate() {
  home="$work/${folder:-$case}"
  local keys=${keys:-7+8=} codes= i
  for ((i = 0; i < ${#keys}; i++)); do codes+="$(printf '%d' "'${keys:i:1}") "; done
  if [ ! -d "$home" ]; then
    mkdir -p "$home"
    printf '[Log]\r\nEnabled=1\r\n' >"$home/OrvelCalc.ini"
  fi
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
  if [ -n "${box:-}" ]; then
    poll_limit=$((start_limit + 30))
    poll eval 'answer=$(named "^Orvel Calculator\$"); [ -n "$answer" ] && viewable "$answer" || ! alive "$prog"'
    alive "$prog" || fail "the program ended"
    [ -n "$answer" ] || fail "no message box at the start"
    xdotool windowfocus --sync "$answer" 2>/dev/null
    xdotool key Return
  fi
  poll eval '{ main=$(named "$title"); [ -n "$main" ] && viewable "$main" && [ -d "$home/Temp" ] &&
               $ready; } || ! alive "$prog"'
  alive "$prog" || fail "the program ended"
  [ -n "$main" ] || fail "no X window titled Orvel Calculator"
  poll_limit=$wait_limit
  typed() {
    xdotool windowfocus --sync "$main" 2>/dev/null
    xdotool type --delay 30 "$keys"
    local _
    for _ in $(seq 20); do
      [[ "$(awk '/^WM_CHAR/{printf "%s ", $2}' "$work/$case.input" 2>/dev/null)" == *"$codes" ]] &&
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
    [ "$held" = next ] || [ "$held" = killed ] && continue
    for signals in TERM+HUP HUP; do
      for round in $(seq "$rounds"); do
        case=$presenter-$held-$signals-$round
        case $held in
          write | rename | open | unlink)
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
        # Removals held: the saves are made (they remove nothing), the Temp folder's removal
        # is what the disk holds up.
        if [ "$held" != unlink ]; then
          for file in "$home/log.txt" "$home/OrvelCalc.ini"; do
            grep -qF "$file is not saved yet, as the disk does not answer" "$work/$case.err" ||
              fail "standard error does not name $file as not saved yet"
          done
        fi
        # The end's last step removes the Temp folder in a process of its own, which waits as
        # long as the disk holds it up: a disk that holds every opening or removal answers now.
        case $held in open | unlink) rm -f "$work/$case.held" ;; esac
        poll eval '[ ! -e "$home/Temp" ]' || fail "the Temp folder was left behind"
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
# Whether process $1 is a copy of the program (its flushing process, orphaned, is no child
# of this script's).
runs_program() { [ "$(readlink "/proc/$1/exe" 2>/dev/null)" = "$(readlink -f "$program")" ]; }
# Ends the running program $prog by SIGTERM and waits for its end.
end_run() {
  kill -TERM "$prog"
  poll eval '! alive "$prog"' || fail "the program did not end"
  wait "$prog"
}

for held in "${kinds[@]}"; do
  case $held in
    next)
      for presenter in x11 sdl; do
        next_hold=5000
        [ "$presenter" = x11 ] && next_hold=20000
        folder=$presenter-next
        case=$folder-1
        start_and_calculate LD_PRELOAD="$fault" SAVE_HOLD_RENAME_MS=$next_hold \
          SAVE_HOLD_FOLDER="$work/$folder" SAVE_FAULT_WHILE="$work/$folder.held"
        touch "$work/$folder.held"
        end_run
        signalled_at=$(now_ms)
        # At once the next start, its own calls not held; beyond its wait (x11) it tells
        # that it leaves the first run's files to that run's flushing process.
        case=$folder-2
        box=
        [ "$presenter" = x11 ] && box=yes
        box=$box keys="9+9=" start_and_calculate
        end_run
        grep -q "the save of an earlier run (process [0-9]*) has not finished yet" "$work/$folder-2.err" ||
          fail "the next start did not say that it waits for the earlier save"
        if [ "$presenter" = x11 ]; then
          grep -q "The save of an earlier run (process [0-9]*) has not finished, as the disk does not answer; its files in $home are left to it" "$work/$case.err" ||
            fail "the next start did not tell that it leaves the earlier run's files"
        fi
        until [[ "$(cat "$home/log.txt" 2>/dev/null)" == *"7+8=15"*$'\r\n'"9+9=18" ]] && ! leftovers "$home"; do
          [ $(($(now_ms) - signalled_at)) -le 150000 ] ||
            fail "both lines did not land: log.txt holds '$(cat "$home/log.txt" 2>/dev/null)', the folder $(ls -a "$home")"
          nap 0.2
        done
        rm -f "$work/$folder.held"
        echo "ok: $folder: both runs' lines landed $(($(now_ms) - signalled_at)) ms after the first run ended (load $(load))"
      done
      ;;
    killed)
      presenter=x11
      for when in write log-rename; do
        folder=killed-$when
        case=$folder-1
        if [ "$when" = write ]; then
          start_and_calculate LD_PRELOAD="$fault" SAVE_HOLD_WRITE_MS=60000 \
            SAVE_HOLD_FOLDER="$work/$folder" SAVE_FAULT_WHILE="$work/$folder.held"
        else
          start_and_calculate LD_PRELOAD="$fault" SAVE_FAULT_NAME=log.txt SAVE_DELAY_MS=60000 \
            SAVE_FAULT_WHILE="$work/$folder.held"
        fi
        touch "$work/$folder.held"
        end_run
        saver=$(grep -o "process [0-9]*" "$work/$case.err" | head -1 | cut -d' ' -f2)
        [ -n "$saver" ] && runs_program "$saver" || fail "no flushing process named: $(cat "$work/$case.err")"
        # The log's new file made (and, for log-rename, written whole under its second name).
        pattern="$home/TempLog_*.part"
        [ "$when" = log-rename ] && pattern="$home/TempLog_*.txt"
        poll eval 'compgen -G "$pattern" >/dev/null' || fail "no $pattern: $(ls -a "$home")"
        runs_program "$saver" && kill -KILL "$saver"
        poll eval '! runs_program "$saver"' || fail "the flushing process did not end"
        rm -f "$work/$folder.held"
        case=$folder-2
        box=yes keys="9+9=" start_and_calculate
        end_run
        told=$(grep -c "The save of an earlier run did not finish:" "$work/$case.err")
        [ "$told" = 1 ] || fail "the next start told $told times that the save was cut short"
        if [ "$when" = write ]; then
          for words in "the lines it added to the calculation log are lost" "the changes it made to $home/OrvelCalc.ini are lost"; do
            grep -qF "$words" "$work/$case.err" || fail "the next start did not say: $words"
          done
        else
          kept=$(grep -o 'is kept as "log unsaved [^"]*"' "$work/$case.err" | cut -d'"' -f2)
          [ -n "$kept" ] && [ "$(tail -c 6 "$home/$kept")" = "7+8=15" ] ||
            fail "the log is not told as kept, or not kept: $(cat "$work/$case.err"); $(ls -a "$home")"
        fi
        echo "ok: $folder: the next start told what the killed save lost or kept (load $(load))"
      done
      ;;
  esac
done
echo "PASS"
