#!/usr/bin/env bash
# A session end in the first moments of a run, before the program has loaded its log or
# shown its windows (on a virtual X display with a window manager and a panel with a
# system tray, started by the script; both presenters): a signal 0.15, 0.25 and 0.4 s
# after the start (on the x11 presenter also 0.2 s, when an idle machine maps the main
# window and docks the tray icon, and as the program makes its Skins folder) ends the
# program with status 0, keeps a log of 100 lines byte for byte and writes no window as
# hidden at 0,0 with a size of 1. On the x11 presenter a watch of the display (map_watch,
# which counts the moment from when the program runs, stops the program, lets the display
# settle and then sends the signal) sees every window that comes from the start on: after
# the signal neither the main window shows, nor does it come into the taskbar (mapped
# without skip-taskbar), nor does the tray icon show.
# Then, on the x11 presenter under strace, the exit save's rename of log.txt is followed
# by a flush of the program folder, so that a power cut right after the exit keeps it.
# Usage: x11_early_end.sh PROGRAM PANEL WATCH. Exit 77 (skipped) where a tool it needs is
# missing.
set -uo pipefail
program=$1
panel=$2
watch=$3

. "$(dirname "$0")/xvfb.sh"
need Xvfb xdotool openbox xprop
start_work
export SDL_AUDIODRIVER=dummy
start_xvfb 1024x768x24
start_desktop
start_panel "$panel" 32
poll grep -qs '^ready$' "$work/panel.out" || fail "the panel did not take the system tray"

# The lines of the watch's steps of the end (map_watch.cpp), from the program's id on.
end_steps='^[0-9]+ (started|no program|running|gone|stopping|stopped|not stopped|settled|unsettled|ended|not ended)( |$)'
fail() {
  echo "FAIL ($case): $*"
  if [ -n "${watch_log:-}" ]; then
    echo "--- the watch's steps of the end"; grep -E "$end_steps" "$watch_log" 2>/dev/null
    echo "--- watch"; grep -v ' state ' "$watch_log" 2>/dev/null | awk '/ started / { p = 1 } p' | tail -n 60
  fi
  echo "--- program"; cat "$work/program.err" 2>/dev/null
  exit 1
}
# For a program that did not end: how far the watch's end of it got, and the program's
# state (T: stopped).
end_reached() {
  local step stat
  step=$(grep -E "$end_steps" "$watch_log" 2>/dev/null | tail -n 1 | cut -d' ' -f2-)
  read -r stat 2>/dev/null <"/proc/$prog/stat" && stat="${stat##*) }" && stat=${stat%% *}
  [ -n "$step" ] || step="none (no id of the program came)"
  echo "the watch's last step: $step; the program's state: ${stat:-gone}"
}
# What of the program came on the screen after the watch sent the signal: the main window
# showing, a window of it mapped for the taskbar (managed, without skip-taskbar: the tray
# icon, which the panel holds, aside), the tray icon showing.
after_end() {
  awk '/ ended / { ended = 1; next }
       !ended || !/class=OrvelCalc/ { next }
       / shows / && /name="Orvel Calculator v/ { print "the main window showed: " $0 }
       / map / && /skip-taskbar=0 override=0/ && !/name="Orvel Calculator"/ { print "a taskbar entry came: " $0 }
       / shows / && /name="Orvel Calculator"/ { print "the tray icon showed: " $0 }' "$watch_log"
}
# Looked at until the program has ended, from the signal on (the watch's line): a main
# window that did not show at the first look after the signal never shows later. (On the
# x11 presenter the watch's log tells it to the millisecond, below.)
ended() {
  local main showing=
  if grep -q " ended $prog\$" "$watch_log"; then
    main=$(named "^Orvel Calculator v")
    if [ -n "$main" ] && look shows "$main" 2>/dev/null; then showing=1; fi
    if [ -z "$looked" ]; then
      looked=1
      shown_at_end=$showing
    elif [ -n "$showing" ] && [ -z "$shown_at_end" ]; then
      shown_late=1
    fi
  fi
  ! alive "$prog"
}

for i in $(seq 100); do
  [ "$i" -gt 1 ] && printf '\r\n'
  printf '%d+%d=%d' "$i" "$i" $((2 * i))
done >"$work/log.txt"
[ "$(stat -c %s "$work/log.txt")" -gt 1000 ] || fail "the test's log is not 100 lines"
settings=$'[Log]\r\nEnabled=1\r\n'

# A fresh program folder holding the log and the settings; sets home.
prepare() {
  home="$work/$1"
  mkdir -p "$home"
  cp "$work/log.txt" "$home/log.txt"
  printf '%s' "$settings" >"$home/OrvelCalc.ini"
}

# On the x11 presenter also three signals the moment the program makes its Skins folder,
# early in its load, before any of its windows is on the display: a signal then is the one
# that used to let the tray icon and the main window's taskbar entry come.
for presenter in x11 sdl; do
  moments="0.15 0.25 0.4"
  [ "$presenter" = x11 ] && moments="skins skins skins 0.15 0.2 0.25 0.4"
  n=0
  for moment in $moments; do
    n=$((n + 1))
    prepare "$presenter-$n"
    if [ "$moment" = skins ]; then
      case="$presenter, signal as the Skins folder comes"
      end_at=(--end-at "$home/Skins")
    else
      case="$presenter, signal after $moment s"
      end_at=(--end-after "$(awk -v s="$moment" 'BEGIN { printf "%d", s * 1000 }')")
    fi
    # The watch sends the signal at that moment after the process whose id it is told
    # runs the program (before, it is this shell forked to start it, which would take the
    # signal as its own), and logs what comes before and after it; each round in a log of
    # its own, which no earlier round's watch has written.
    watch_log="$work/watch-$presenter-$n.log"
    exec {tell}> >(exec "$watch" OrvelCalc "${end_at[@]}" --program "$program" >"$watch_log" 2>&1)
    watcher=$!
    pids+=($watcher)
    poll grep -q '^ready$' "$watch_log" || fail "the watch did not start"
    ORVELCALC_PRESENTER=$presenter ORVELCALC_HOME="$home" "$program" 2>"$work/program.err" &
    prog=$!
    pids+=($prog)
    echo "$prog" >&$tell
    shown_late= looked= shown_at_end=
    poll ended || fail "the program did not end ($(end_reached))"
    ! grep -q ' unsettled, ' "$watch_log" ||
      fail "the display did not settle while the program was stopped (the watch sent the signal all the same)"
    grep -q " ended $prog\$" "$watch_log" || fail "the watch did not send the signal"
    exec {tell}>&-
    send_signal TERM "$watcher"
    poll eval '! alive "$watcher"' || fail "the watch did not end"
    [ -z "$shown_late" ] || fail "the main window came up after the signal"
    if [ "$presenter" = x11 ]; then
      late=$(after_end)
      [ -z "$late" ] || fail "$late"
    fi
    wait "$prog"
    status=$?
    # 143: the signal came before the program had set up its handlers (on a busy machine
    # the start can take that long to reach them): it ended as the signal does, having
    # touched nothing.
    [ "$status" -eq 0 ] || [ "$status" -eq 143 ] || fail "the program ended with status $status"
    cmp -s "$home/log.txt" "$work/log.txt" ||
      fail "log.txt changed: $(stat -c %s "$home/log.txt") bytes, not $(stat -c %s "$work/log.txt")"
    # A run that got as far as showing its windows saves their real places; one that did
    # not leaves the file as it was. Never a window of size 1.
    if grep -qE $'^(Width|Height)=1\r?$' "$home/OrvelCalc.ini"; then
      fail "a window was saved with a size of 1: $(tr '\r\n' ' ;' <"$home/OrvelCalc.ini")"
    fi
    if ! cmp -s <(printf '%s' "$settings") "$home/OrvelCalc.ini"; then
      grep -q $'^Visible=0\r$' "$home/OrvelCalc.ini" && grep -q $'^Left=0\r$' "$home/OrvelCalc.ini" &&
        fail "a window was saved as hidden at 0,0: $(tr '\r\n' ' ;' <"$home/OrvelCalc.ini")"
    fi
    echo "ok: $case"
  done
done

# The exit save's rename of log.txt reaches the disk: the folder is flushed after it.
case="log.txt's rename flushed"
if command -v strace >/dev/null; then
  prepare home
  shot="$work/shot.png"
  printf '#!/bin/sh\nASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" exec strace -f -qq -o "%s" -e trace=openat,rename,renameat,renameat2,fsync "%s" "$@"\n' \
    "$work/trace" "$program" >"$work/traced"
  chmod +x "$work/traced"
  traced=$program
  program="$work/traced"
  start_program
  program=$traced
  tracer=$prog
  poll_limit=$start_limit
  poll eval 'main=$(named "^Orvel Calculator v"); [ -n "$main" ] && settled "$main"' ||
    fail "the main window did not show and settle"
  poll_limit=$wait_limit
  # The program under the tracer gets the signal.
  prog=$(pgrep -P "$tracer" | head -1)
  [ -n "$prog" ] || fail "no program under strace"
  kill -TERM "$prog"
  poll eval '! alive "$tracer"' || fail "the program did not end"
  wait "$tracer" || fail "the program ended with status $?"
  cmp -s "$home/log.txt" "$work/log.txt" || fail "log.txt changed"
  # Right after the rename onto log.txt, before any other rename (the settings' save
  # flushes the folder too): the program folder opened as a folder, and that descriptor
  # flushed (each line starts with the process id).
  awk -v logfile="\"$home/log.txt\"" -v dir="\"$home\"" '
    /rename/ && index($0, logfile) { renamed = 1; next }
    renamed && /rename/ { exit }
    renamed && /openat\(/ && index($0, dir ",") && /O_DIRECTORY/ { fd = $NF; next }
    renamed && fd != "" && index($0, "fsync(" fd ")") && / = 0$/ { found = 1; exit }
    END { exit found ? 0 : 1 }' "$work/trace" ||
    fail "no flush of the folder right after the rename: $(grep -E 'rename|O_DIRECTORY|fsync' "$work/trace" | tail -8)"
  echo "ok: $case"
else
  echo "skip: $case (strace is not installed)"
fi
echo "PASS"
