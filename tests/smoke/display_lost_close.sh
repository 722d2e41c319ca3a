#!/usr/bin/env bash
# The display goes away at an awkward moment: the program ends all the same, with its work
# saved.
# - While the program lets go of it, after the session's end has been saved (a logout that
#   ends the X server at that moment), on the sdl presenter (the server ends as SDL
#   withdraws its window and waits for it to go) and on the x11 presenter (the server ends
#   as the connection closes).
# - On the x11 presenter, right before the program writes to the server (the server ends
#   between the display library's look at the connection and its write): the write fails
#   and the program takes it for the lost display; it is not ended by the broken pipe.
# - On the x11 presenter, right before a large request goes out (a new window's icon, as
#   Ctrl+G opens the grapher): the display library must not be left waiting for room in a
#   buffer that can never be sent.
# A program that does not end is reported with what it was doing, and killed.
# A helper library (display_killer.c) ends the server inside that call.
# Usage: display_lost_close.sh PROGRAM KILLER_LIBRARY. Exit 77 (skipped) where a tool is
# missing.
set -uo pipefail
program=$1
killer=$2

. "$(dirname "$0")/xvfb.sh"
need Xvfb xdotool
start_work
export SDL_AUDIODRIVER=dummy
# The helper library comes before a sanitizer's runtime in the list of preloaded ones.
export ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

fail() {
  echo "FAIL ($case on $DISPLAY): $*"
  cat "$work/$case.err" "$work/xvfb.log" 2>/dev/null
  exit 1
}
# What a program that should have ended is doing: its state and the processor time it
# takes (a spin shows as R and a high share).
doing() {
  local s1 s2
  s1=$(awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null)
  sleep 1
  s2=$(awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null)
  echo "state $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null), $(( (${s2:-0} - ${s1:-0}) * 100 / $(getconf CLK_TCK) )) % of a processor over 1 s"
}
# The start is over: the main window shows and the splash has gone (a session end before
# that leaves the settings file as it was). On x11 the main window is a window of its own,
# mapped but showing nothing while the splash fades, and the menu bar comes onto it once
# it has faded in;
# the sdl presenter's one window shows it as sdl_started (xvfb.sh) looks for.
started() {
  if [ "$presenter" = x11 ]; then
    local main bar
    main=$(named "^Orvel Calculator v") && [ -n "$main" ] && viewable "$main" && [ -d "$home/Temp" ] &&
      bar=$(named "^Menu bar of Orvel Calculator$") && [ -n "$bar" ] && viewable "$bar"
    return
  fi
  sdl_started "$shot"
}
ended() { ! alive "$prog"; }

# run PRESENTER FUNCTION: the program on a display of its own; the server ends inside
# FUNCTION. The program is ended by SIGTERM, or for writev, the program's next write once
# the pointer moves over its main window.
run() {
  presenter=$1
  local in=$2
  case=$presenter-$in
  home="$work/$case"
  mkdir -p "$home"
  start_xvfb 1024x768x24
  local server=${pids[-1]}
  shot="$work/$case.png"
  ORVELCALC_PRESENTER=$presenter ORVELCALC_HOME="$home" LD_PRELOAD="$killer" \
    ORVELCALC_PRESENT_SHOT="$shot" \
    DISPLAY_KILLER_PID=$server DISPLAY_KILLER_IN=$in DISPLAY_KILLER_MARK="$work/$case.gone" \
    DISPLAY_KILLER_ARMED="$work/$case.armed" \
    "$program" 2>"$work/$case.err" &
  prog=$!
  pids+=($prog)
  poll_limit=$start_limit
  poll started || fail "the program did not start"
  poll_limit=$wait_limit
  if [ "$in" = XChangeProperty ]; then
    touch "$work/$case.armed"
    local main=
    # Ctrl+G opens the grapher, whose window brings its icon. The main window is looked up
    # on each try: a search of the windows' names can come back empty while the program
    # makes and ends windows of its own.
    poll eval 'main=$(named "^Orvel Calculator v") && [ -n "$main" ] &&
               xdotool windowfocus "$main" key --window "$main" ctrl+g 2>/dev/null
               test -e "$work/$case.gone" || { sleep 0.5; test -e "$work/$case.gone"; }' ||
      fail "the X server was not ended inside $in"
  elif [ "$in" = writev ]; then
    touch "$work/$case.armed"
    local main=
    # Over the keys the pointer makes the program draw, and so write.
    poll eval 'main=$(named "^Orvel Calculator v") && [ -n "$main" ] &&
               xdotool mousemove --window "$main" $((20 + RANDOM % 200)) $((60 + RANDOM % 200)) 2>/dev/null
               test -e "$work/$case.gone"' || fail "the X server was not ended inside $in"
  else
    kill -TERM "$prog"
    poll test -e "$work/$case.gone" || fail "the X server was not ended inside $in"
  fi
  local gone_at
  gone_at=$(now_ms)
  poll ended || fail "the program did not end after its display went (it still runs: $(doing "$prog"))"
  echo "ok: $case ended $(($(now_ms) - gone_at)) ms after its display went"
  wait "$prog"
  local status=$?
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
  grep -q '^DigitGrouping=' "$home/OrvelCalc.ini" || fail "the settings were not saved"
  [ -e "$home/Temp" ] && fail "the Temp folder was left behind"
}

run sdl XWithdrawWindow
run x11 XCloseDisplay
run x11 writev
run x11 XChangeProperty
echo "PASS"
