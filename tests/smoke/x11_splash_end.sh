#!/usr/bin/env bash
# The start's splash window leaves the screen cleanly at the end of its fade: no frame shows
# a black block where it stood; and a message box comes and goes without one (its first
# picture on the screen used to be its unpainted surface, black for a frame, for a quarter
# of a second while the start was busy). Under a compositing manager the window manager's frame of a
# window with per-pixel alpha could be painted, for a frame, as solid black between the
# window's last picture and its frame's going. A watch of the display (map_watch --black)
# reads the screen where the splash stands every 2 ms from its first showing until 2 s
# after it has gone, and names the first picture there that is mostly black. Fresh starts
# on a desktop with a compositing manager and on one without; then one start whose
# settings file is a folder, which a message box tells at once (answered with Return).
# Usage: x11_splash_end.sh PROGRAM WATCH SETUP [STARTS]: SETUP bare or cm; STARTS 4 unless
# given. Exit 77 (skipped) where a tool is missing.
set -u
program=$1
watch=$2
setup=$3
starts=${4:-4}
[ "$setup" = bare ] || [ "$setup" = cm ] || { echo "unknown setup $setup (bare or cm)"; exit 2; }
here=$(dirname "$0")
. "$here/xvfb.sh"
need Xvfb openbox xcompmgr xprop xdotool
start_work

start=
fail() {
  echo "FAIL ($setup, start $start of $starts): $*"
  echo "--- watch"; grep -v ' state ' "$work/watch.log" 2>/dev/null | tail -n 30
  echo "--- program"; cat "$work/program.err" 2>/dev/null
  exit 1
}

# The splash window's size (4725 x 1305 twips).
splash_size=(315 87)

for start in $(seq "$starts"); do
  fresh_desktop "$setup" 1024x768x24
  black="$work/black-$start.png"
  "$watch" OrvelCalc --black "${splash_size[@]}" "$black" >"$work/watch.log" 2>&1 &
  pids+=($!)
  poll grep -q '^ready$' "$work/watch.log" || fail "the watch did not start"
  start_program
  poll_limit=$((start_limit + 10))
  poll grep -q ' black-watch over ' "$work/watch.log" ||
    fail "the splash did not show and go (or the watch did not see it)"
  poll_limit=$wait_limit
  if grep -q ' black 0x' "$work/watch.log"; then
    fail "a black block stood where the splash was ($(grep ' black 0x' "$work/watch.log"));" \
      "the picture: $black"
  fi
  reads=$(awk '/ black-watch over /{print $5}' "$work/watch.log")
  # The screen was looked at all along (a watch that read nothing would pass anything):
  # every 2 ms on an idle machine, far less often on a busy one.
  [ "$reads" -ge 10 ] || fail "the watch read the screen only $reads times"
  echo "ok: start $start, $reads reads (${SECONDS} s)"
  end_desktop
done

start=box
fresh_desktop "$setup" 1024x768x24
black="$work/black-box.png"
"$watch" OrvelCalc --black 0 0 "$black" >"$work/watch.log" 2>&1 &
pids+=($!)
poll grep -q '^ready$' "$work/watch.log" || fail "the watch did not start"
start_program_answering_box
poll grep -q ' black-watch over ' "$work/watch.log" || fail "the message box did not go"
if grep -q ' black 0x' "$work/watch.log"; then
  fail "the message box showed as a black block ($(grep ' black 0x' "$work/watch.log"));" \
    "the picture: $black"
fi
reads=$(awk '/ black-watch over /{print $5}' "$work/watch.log")
[ "$reads" -ge 10 ] || fail "the watch read the screen only $reads times"
echo "ok: the message box, $reads reads (${SECONDS} s)"
end_desktop
echo "PASS"
