#!/usr/bin/env bash
# The start's splash window is whole from its first frame on the screen: its picture, the
# notice "Freeware. All rights reserved." and the lines are drawn before it first shows, so
# that no frame shows the notice as a black band or the window without its picture. A
# watch of the display (map_watch) reads the splash window's picture the moment it first
# shows and its finished picture later in the same run; the part right of the progress
# line (the notice and the picture around it, which never change during the start) must
# be the same in both. On a desktop without a compositing manager (window shapes) and with
# one (per-pixel alpha), three fresh starts each.
# Usage: x11_splash_frame.sh PROGRAM WATCH SETUP: SETUP bare or cm. Exit 77 (skipped) where
# a tool is missing.
set -u
program=$1
watch=$2
setup=$3
[ "$setup" = bare ] || [ "$setup" = cm ] || { echo "unknown setup $setup (bare or cm)"; exit 2; }
here=$(dirname "$0")
. "$here/xvfb.sh"
need Xvfb openbox xcompmgr xprop
start_work

start=
fail() {
  echo "FAIL ($setup, start $start): $*"
  echo "--- watch"; grep -v ' state ' "$work/watch.log" 2>/dev/null | tail -n 20
  echo "--- program"; cat "$work/program.err" 2>/dev/null
  exit 1
}

# The splash window's size (4725 x 1305 twips) and the part of it right of the progress
# line and its grey copy (which reach 118 pixels from its left): the notice, at 128, and
# the picture around it.
splash_size=(315 87)
notice_part=(120 0 315 87)

for start in 1 2 3; do
  fresh_desktop "$setup" 1024x768x24
  first="$work/first.png"
  still="$work/still.png"
  rm -f "$first" "$still"
  "$watch" OrvelCalc --grab "${splash_size[@]}" "$first" "$still" >"$work/watch.log" 2>&1 &
  pids+=($!)
  poll grep -q '^ready$' "$work/watch.log" || fail "the watch did not start"
  start_program
  poll_limit=$start_limit
  poll grep -q ' grabbed still ' "$work/watch.log" ||
    fail "the splash window did not show (or its picture could not be read)"
  poll_limit=$wait_limit
  grep -q ' grabbed first ' "$work/watch.log" || fail "the splash's first frame was not read"
  at_first=$(look shot "$first" crop "${notice_part[@]}")
  finished=$(look shot "$still" crop "${notice_part[@]}")
  # The finished splash itself shows its notice: many colours, not one band.
  colours=$(look shot "$still" colours "${notice_part[@]}")
  [ "$colours" -gt 20 ] || fail "the finished splash shows only $colours colours right of the progress line"
  [ "$at_first" = "$finished" ] ||
    fail "the splash's first frame differs from its finished picture right of the progress line" \
      "($(look shot "$first" colours "${notice_part[@]}") colours, not $colours)"
  echo "ok: start $start (${SECONDS} s)"
  end_desktop
done
echo "PASS"
