#!/usr/bin/env bash
# An X server that runs but does not let the user in (it asks for a cookie the user does
# not have): the program says so on one line of standard error, in the server's words as
# Xlib gives them, and ends with status 2, with the x11 presenter (the default) and with
# the sdl presenter asked for by name. No line of the display library's own, and no blank
# line, comes before it or after it.
# Usage: refused_display.sh PROGRAM
set -uo pipefail
program=$1
source "$(dirname "$0")/xvfb.sh"
need Xvfb xauth
start_work
failures=0

# A server of the test's own that takes only the clients with its cookie.
first=$((100 + $$ % 800))
for i in $(seq 0 899); do
  n=$((100 + (first - 100 + i) % 900))
  { [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; } && continue
  reserve_display "$n" || continue
  break
done
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
xauth -f "$work/server.auth" add ":$n" . "$cookie" 2>/dev/null
Xvfb ":$n" -screen 0 320x240x24 -nolisten tcp -noreset -auth "$work/server.auth" >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=":$n"
# The test itself gets in with the cookie; the program, with an empty authority file, not.
poll eval 'XAUTHORITY="$work/server.auth" xprop -root >/dev/null 2>&1' ||
  fail "Xvfb on $DISPLAY does not answer: $(cat "$work/xvfb.log")"
: >"$work/empty.auth"

for presenter in x11 sdl; do
  home="$work/home-$presenter"
  env XAUTHORITY="$work/empty.auth" ORVELCALC_PRESENTER="$presenter" ORVELCALC_HOME="$home" \
    SDL_AUDIODRIVER=dummy "$program" >"$work/out" 2>"$work/err" </dev/null
  status=$?
  problem=''
  [ "$status" -eq 2 ] || problem+=" status $status, not 2;"
  [ "$(wc -l <"$work/err")" -eq 1 ] || problem+=" not one line on standard error;"
  grep -qx "orvelcalc: cannot start: the X display \"$DISPLAY\" refused the connection (.*[a-z].*)\." "$work/err" ||
    problem+=" the line does not name the display and the server's reason;"
  [ -s "$work/out" ] && problem+=" wrote to standard output;"
  [ -e "$home" ] && problem+=" made the program folder;"
  if [ -n "$problem" ]; then
    echo "FAIL ($presenter):$problem"
    echo "  stderr: $(sed 's/$/|/' "$work/err")"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "each presenter names the refusing display once"
