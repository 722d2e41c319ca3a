#!/usr/bin/env bash
# A second start while the program runs (a virtual display with a window manager, started
# by the script): with the running copy taking its messages, the second start ends at once
# in silence and leaves it as it was; with the running copy stopped (kill -STOP), the
# second start says on standard error and in a message box that the copy runs but does not
# answer, and ends with status 1 once the box is closed, while --help and --version answer
# at once; with the running copy gone (its lock let go of), a start runs as the only copy.
# With the running copy's socket (or its folder) removed, later starts hand over to it all
# the same.
# The running copy has a runtime folder (XDG_RUNTIME_DIR); later starts from other
# environments (none, another one, another TMPDIR: a cron job, another terminal) find it
# all the same.
# Usage: x11_second_start.sh PROGRAM. Exit 77 (skipped) where a tool is missing.
set -uo pipefail
program=$1

. "$(dirname "$0")/xvfb.sh"
need Xvfb openbox xdotool xprop xwininfo setsid
start_work
export SDL_AUDIODRIVER=dummy
export ORVELCALC_HOME="$work/home"
mkdir -p "$ORVELCALC_HOME"
# The desktop's runtime folder: private to this user, as the session makes it.
mkdir -m 0700 "$work/run" "$work/other-run" "$work/other-tmp"
export XDG_RUNTIME_DIR="$work/run"
start_xvfb 1024x768x24
start_desktop

step=start
fail() { echo "FAIL ($step): $*"; for f in "$work"/*.err; do echo "--- $f"; cat "$f"; done; exit 1; }
ended() { ! alive "$1"; }
# The viewable X window of process $1 named exactly $2.
window_of() {
  local id
  for id in $(xdotool search --name "$2" 2>/dev/null); do
    xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -q " = $1\$" && viewable "$id" && { echo "$id"; return; }
  done
}
main_shown() { [ -n "$(window_of "$1" "^Orvel Calculator v2.0\$")" ]; }
box_shown() { box=$(window_of "$1" "^Orvel Calculator\$"); [ -n "$box" ]; }

# The first copy, shown and running; a stopped copy takes the end of the test only once
# it runs again. It runs in a session of its own (setsid, in the same process): a signal to
# the test run's process group (the kernel resumes the stopped members of a group that
# loses its last link to its session) cannot resume it while it is to stay stopped.
setsid "$program" 2>"$work/first.err" &
first=$!
pids+=($first)
trap 'say_load $?; send_signal CONT "$first"; end_work' EXIT
poll main_shown "$first" || fail "the first copy's main window did not show"
mark

step="second start, the first running"
"$program" 2>"$work/second.err" &
second=$!
pids+=($second)
poll ended "$second" || fail "the second start did not end"
wait "$second"
status=$?
[ "$status" -eq 0 ] || fail "the second start ended with status $status"
[ -s "$work/second.err" ] && fail "the second start said something"
alive "$first" || fail "the first copy ended"
mark

# A later start in silence with status 0, from the environment `env` gives it.
hands_over() {
  local out
  out="$work/later-$RANDOM.err"
  env "$@" "$program" 2>"$out" &
  local later=$!
  pids+=($later)
  poll ended "$later" || fail "the later start did not end"
  wait "$later"
  local status=$?
  [ "$status" -eq 0 ] || { cat "$out"; fail "the later start ended with status $status"; }
  [ -s "$out" ] && { cat "$out"; fail "the later start said something"; }
  alive "$first" || fail "the first copy ended"
}
for round in 1 2; do
  step="second start without a runtime folder, round $round"
  hands_over -u XDG_RUNTIME_DIR
  mark
  step="second start with another TMPDIR, round $round"
  hands_over -u XDG_RUNTIME_DIR TMPDIR="$work/other-tmp"
  mark
  step="second start with another runtime folder, round $round"
  hands_over XDG_RUNTIME_DIR="$work/other-run"
  mark
done

# The running copy's socket removed under it (as a cleaner of temporary files removes it
# from a copy that runs for days), or its folder with it: the copy makes it again, and a
# later start hands over to it all the same, every time.
for round in $(seq 10); do
  step="second start with the first copy's socket gone, round $round"
  socket=
  poll eval 'socket=$(head -n 1 "$ORVELCALC_HOME/.orvelcalc.lock" 2>/dev/null); [ -S "$socket" ]' ||
    fail "the first copy has no socket"
  if ((round % 2)); then rm -f "$socket"; else rm -rf "$(dirname "$socket")"; fi
  hands_over
  main_shown "$first" || fail "the first copy's main window went"
  mark
done

step="second start, the first stopped"
kill -STOP "$first"
"$program" 2>"$work/third.err" &
third=$!
pids+=($third)
poll box_shown "$third" || fail "no message box of the second start"
grep -qx "Orvel Calculator is already running (process $first) but does not answer." "$work/third.err" ||
  fail "standard error does not say that the running copy does not answer"
alive "$third" || fail "the second start ended before its box was closed"
# The box, now active, closes with Return as a person closes it.
poll eval 'test "$(xdotool getactivewindow 2>/dev/null)" = "$box"' || fail "the message box is not the active window"
# Pressed as a keyboard presses it (to the window holding the focus): xdotool sends a key
# meant for a named window that has lost the focus as an event to that window, so once
# the box has gone at the press, the release goes nowhere and the server repeats a held
# Return into whatever comes next (the next start's box closed before it was seen).
xdotool key Return
poll ended "$third" || fail "the second start did not end once its box was closed"
wait "$third"
status=$?
[ "$status" -eq 1 ] || fail "the second start ended with status $status, not 1"
mark

step="--help and --version, the first stopped"
# They answer at once, without asking the running copy (stopped, it would not answer).
for option in --help --version; do
  timeout 60 "$program" "$option" >"$work/option.out" 2>"$work/option.err"
  status=$?
  [ "$status" -eq 0 ] || fail "$option ended with status $status"
  [ -s "$work/option.out" ] || fail "$option printed nothing"
  [ -s "$work/option.err" ] && fail "$option said on standard error: $(cat "$work/option.err")"
done
mark

step="a start once the first copy is gone"
# Ended while stopped, as a copy that was killed: its lock goes with it.
kill -KILL "$first"
wait "$first" 2>/dev/null
"$program" 2>"$work/fourth.err" &
fourth=$!
pids+=($fourth)
poll main_shown "$fourth" || fail "the start after the first copy went did not show its main window"
kill -TERM "$fourth"
poll ended "$fourth" || fail "the new copy did not end"
mark
echo "PASS"
