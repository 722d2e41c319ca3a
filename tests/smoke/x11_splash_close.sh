#!/usr/bin/env bash
# The desktop's close of the main window while it shows nothing yet at the start (Alt+F4
# to the window manager, which asks the window to close; the main window holds the
# keyboard but stays hidden until the splash has faded out) is not lost: the program ends
# with status 0 having written its settings, and the main window never comes up first (it
# used to show for a second before it closed). The close used to be dropped while the
# window showed nothing, and a person had to close again. A virtual display with a window
# manager is started by the script; three starts whose close came while the main window
# showed nothing (a start whose main window shows already when it takes the keyboard, on
# a quick machine, is closed and started again, ten starts at most).
# Usage: x11_splash_close.sh PROGRAM. Exit 77 (skipped) where a tool is missing.
set -u
program=$1
here=$(dirname "$0")
. "$here/xvfb.sh"
need Xvfb openbox xdotool xprop xwininfo
start_work
start_xvfb 1024x768x24
start_desktop

run=0
caught=0
fail() {
  echo "FAIL (start $run): $*"
  echo "--- the program's windows that show"; look shown OrvelCalc
  echo "--- program"; cat "$work/program.err" 2>/dev/null
  exit 1
}

for run in $(seq 10); do
  rm -rf "$work/home"
  mkdir -p "$work/home"
  shot="$work/frame.png"
  rm -f "$shot" "$shot.rest"
  start_program
  # Without a compositing manager a window shows nothing while its shape is empty: until
  # half-way through its fade-in, after the splash. The look sends Alt+F4 the moment the
  # main window takes the keyboard, and says whether it showed then: a poll of the shell's
  # is too slow for the splash on a busy machine.
  seen=$(look close-at-keyboard "Orvel Calculator v") ||
    fail "the main window did not take the keyboard at the start"
  hidden=
  [ "$seen" = hidden ] && hidden=1
  # Looked at until the program has ended: a main window that showed nothing at the close
  # never shows.
  main=$(named "^Orvel Calculator v")
  shown_late=
  ended_unshown() {
    if [ -n "$hidden" ] && [ -n "$main" ] && look shows "$main" 2>/dev/null; then shown_late=1; fi
    ! alive "$prog"
  }
  poll_limit=$start_limit
  poll ended_unshown || fail "the close at the start was not taken: the program runs on"
  poll_limit=$wait_limit
  [ -z "$shown_late" ] || fail "the main window came up after the close at the start"
  wait "$prog"
  status=$?
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
  grep -q '^DigitGrouping=' "$work/home/OrvelCalc.ini" 2>/dev/null ||
    fail "the settings were not written: $(tr '\r\n' ' ;' <"$work/home/OrvelCalc.ini" 2>/dev/null)"
  prog=
  if [ -n "$hidden" ]; then
    caught=$((caught + 1))
    echo "ok: start $run, closed while the main window showed nothing (${SECONDS} s)"
  else
    echo "note: start $run: the main window showed already when it took the keyboard"
  fi
  [ "$caught" -ge 3 ] && break
done
[ "$caught" -ge 3 ] ||
  fail "in $run starts only $caught closes came while the main window showed nothing"
echo "PASS"
