#!/usr/bin/env bash
# The program that cannot start says why on one line of standard error and ends with
# status 2, before it makes its program folder: a presenter named that does not exist,
# no display at all (for the x11 presenter, the default, no X display; for the sdl
# presenter asked for by name, no X display and no runtime folder where a Wayland display
# could be), an X display that does not answer (named, with the reason), a display name
# that is none. No library adds a line of its own (Wayland's "XDG_RUNTIME_DIR is invalid
# or not set"), and no reason is followed by a wrong one.
# Usage: start_messages.sh PROGRAM
set -uo pipefail
program=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/orvelcalc-start-messages.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
# The sanitizer build's leak check leaves out what system libraries keep (the desktop bus
# library SDL loads as it looks for a Wayland display).
lsan="suppressions=$(cd "$(dirname "$0")/.." && pwd)/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# Each case: a name, the environment given (besides an empty one), the one line expected.
# No X server runs on display 65000 (the tests' own displays are 100 to 999).
cases=(
  'unknown presenter|ORVELCALC_PRESENTER=bogus|orvelcalc: cannot start: ORVELCALC_PRESENTER must be x11 or sdl, not "bogus".'
  'unknown presenter with a display set|ORVELCALC_PRESENTER=bogus DISPLAY=:65000|orvelcalc: cannot start: ORVELCALC_PRESENTER must be x11 or sdl, not "bogus".'
  'no display|-|orvelcalc: cannot start: no display available (DISPLAY is not set).'
  'no display, a runtime folder set|XDG_RUNTIME_DIR=/nonexistent-runtime|orvelcalc: cannot start: no display available (DISPLAY is not set).'
  'no display, sdl asked for|ORVELCALC_PRESENTER=sdl|orvelcalc: cannot start: no display available (DISPLAY is not set, nor XDG_RUNTIME_DIR for a Wayland one).'
  'no display, x11 asked for|ORVELCALC_PRESENTER=x11|orvelcalc: cannot start: no display available (DISPLAY is not set).'
  'an X display that does not answer, x11 asked for|ORVELCALC_PRESENTER=x11 DISPLAY=:65000|orvelcalc: cannot start: no X server answers for the X display ":65000" (/tmp/.X11-unix/X65000: No such file or directory).'
  'an X display that does not answer|DISPLAY=:65000|orvelcalc: cannot start: no X server answers for the X display ":65000" (/tmp/.X11-unix/X65000: No such file or directory).'
  'an X display that does not answer, a runtime folder set|DISPLAY=:65000 XDG_RUNTIME_DIR=/nonexistent-runtime|orvelcalc: cannot start: no X server answers for the X display ":65000" (/tmp/.X11-unix/X65000: No such file or directory).'
  'no display name|DISPLAY=bogus|orvelcalc: cannot start: DISPLAY="bogus" names no X display (a display name reads like :0).'
)
for c in "${cases[@]}"; do
  IFS='|' read -r name env_given want <<<"$c"
  vars=()
  [ "$env_given" = - ] || read -r -a vars <<<"$env_given"
  home="$work/home"
  rm -rf "$home"
  env -i PATH="$PATH" HOME="$work" ORVELCALC_HOME="$home" XDG_DATA_HOME="$work/data" \
    ${ASAN_OPTIONS:+"ASAN_OPTIONS=$ASAN_OPTIONS"} ${UBSAN_OPTIONS:+"UBSAN_OPTIONS=$UBSAN_OPTIONS"} \
    LSAN_OPTIONS="$lsan" DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/orvelcalc-tests-have-no-session-bus" \
    "${vars[@]}" "$program" >"$work/out" 2>"$work/err" </dev/null
  status=$?
  got=$(cat "$work/err")
  problem=''
  [ "$status" -eq 2 ] || problem+=" status $status, not 2;"
  [ "$got" = "$want" ] || problem+=" standard error differs;"
  [ -s "$work/out" ] && problem+=" wrote to standard output: $(cat "$work/out");"
  [ -e "$home" ] && problem+=" made the program folder;"
  if [ -n "$problem" ]; then
    echo "FAIL ($name):$problem"
    echo "  want: $want"
    echo "  got:  ${got//$'\n'/$'\n'        }"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "every case says its own reason once"
