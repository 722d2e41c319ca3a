#!/usr/bin/env bash
# A message box the start-up shows (the log file cannot be made: the helper library
# save_fault.c refuses to make log.txt) stands above the splash and its glow, which are
# top-most, on a desktop without a compositing manager (window shapes) and with one (per-pixel alpha):
# the screen shows the box's face and, beside it, the splash's, and the box has the
# keyboard. The splash's face shows the same colours on both desktops: its glow lies
# around it, not over it. So it does where the
# user's program folder cannot be made and the executable's folder cannot be written
# either (a copy of the program on a read-only file system, where mounting one is
# allowed), and standard error says why each folder cannot serve once. A virtual display
# with a window manager is started by the script.
# Usage: x11_startup_box.sh PROGRAM FAULT_LIBRARY. Exit 77 (skipped) where a tool is missing.
set -uo pipefail
program=$1
fault=$2
here=$(dirname "$0")

. "$here/xvfb.sh"
need Xvfb openbox xcompmgr xdotool xwininfo
start_work
export SDL_AUDIODRIVER=dummy
# The helper library comes before a sanitizer's runtime in the list of preloaded ones.
export ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
# The box's face shows its icon, its text and its button: many colours. Covered by the
# splash's glow it showed one.
min_colours=16

step=
fail() { echo "FAIL ($step): $*"; cat "$work/$step.err" 2>/dev/null; exit 1; }
ended() { ! alive "$1"; }
box_shown() { box=$(named "^Orvel Calculator\$"); [ -n "$box" ] && viewable "$box"; }
# The box's face (its window's inside) as the screen shows it.
face_shows() {
  local x y w h
  read -r x y w h < <(window_info "$box" | awk '
    /Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}')
  [ -s "$shot" ] && [ -n "$h" ] || return 1
  colours=$(look shot "$shot" colours "$x" "$y" $((x + w)) $((y + h)))
  [ "${colours:-0}" -ge "$min_colours" ]
}

# The splash's face where the box leaves it uncovered, as the screen shows it: its logo and
# lines, not the one colour of the glow around it (which cannot be blended without a
# compositing manager, and covered the splash then).
splash_face_shows() {
  local id x y size w h bx
  read -r id x y size < <(look shown OrvelCalc | while read -r id x y size; do
    [ "$id" != "$((box))" ] && xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NORMAL &&
      echo "$id $x $y $size"
  done | head -1)
  [ -n "${size:-}" ] || return 1
  w=${size%x*} h=${size#*x}
  bx=$(window_info "$box" | awk '/Absolute upper-left X/{print $NF}')
  splash_colours=$(look root-colours "$x" "$y" $((bx < x + w ? bx : x + w)) $((y + h)))
  [ "${splash_colours:-0}" -ge "$min_colours" ] || return 1
  # The box's frame reaches further left than its window, with soft edges a compositing
  # manager blends: the face is compared where neither reaches.
  splash_x=$x splash_y=$y splash_right=$((bx - box_edge < x + w ? bx - box_edge : x + w)) splash_h=$h
}
box_edge=24
# Points of the splash's face left of the box's frame, every 6 pixels, as offsets from
# its corner (X Y pairs), and the colours the screen shows there, a line each.
face_points() {
  local dx dy
  for ((dy = 3; dy < splash_h - 3; dy += 6)); do
    for ((dx = 3; dx < splash_right - splash_x - 3; dx += 6)); do printf '%d %d ' "$dx" "$dy"; done
  done
}
face_colours() {
  local out=()
  # shellcheck disable=SC2046
  set -- $(face_points)
  while [ $# -ge 2 ]; do out+=($((splash_x + $1)) $((splash_y + $2))); shift 2; done
  look root-pixels "${out[@]}"
}
# Whether two lists of colours (a line each, RRGGBB) agree within 3 in every channel;
# `differing` counts the points that do not.
same_colours() {
  differing=0
  local a b i
  while read -r a b; do
    for i in 0 2 4; do
      local d=$((16#${a:i:2} - 16#${b:i:2}))
      if [ "${d#-}" -gt 3 ]; then
        differing=$((differing + 1))
        break
      fi
    done
  done < <(paste -d' ' <(echo "$1") <(echo "$2"))
  [ "$differing" -eq 0 ]
}

# run SETUP: one start on a fresh display with the desktop of SETUP (bare: the window
# manager alone; cm: with the compositing manager).
run() {
  step=$1
  local home="$work/$step" run_program=$program
  shot="$work/$step.png"
  start_xvfb 1024x768x24
  if [ "$step" = cm ]; then start_desktop cm; else start_desktop; fi
  if [ "$step" = read-only ]; then
    home=$readonly
    run_program="$readonly/$(basename "$program")"
    env -u ORVELCALC_HOME XDG_DATA_HOME="$readonly/data" ORVELCALC_PRESENT_SHOT="$shot" \
      "$run_program" 2>"$work/$step.err" &
  else
    mkdir -p "$home"
    LD_PRELOAD="$fault" SAVE_UNCREATABLE_NAME=log.txt ORVELCALC_HOME="$home" \
      ORVELCALC_PRESENT_SHOT="$shot" "$program" 2>"$work/$step.err" &
  fi
  prog=$!
  pids+=($prog)
  poll box_shown || fail "no message box"
  poll face_shows || fail "the box's face does not show (${colours:-no} colours): something covers it"
  poll eval 'test "$(xdotool getactivewindow 2>/dev/null)" = "$box"' || fail "the box ($box) is not the active window ($(xdotool getactivewindow 2>/dev/null) is)"
  poll splash_face_shows || fail "the splash beside the box shows ${splash_colours:-no} colours, not its face"
  # The splash's face as the bare desktop shows it (its own pixels: no blend there) is
  # what the desktop with a compositing manager shows too.
  if [ "$step" = bare ]; then
    bare_points=$(face_points)
    bare_face=$(face_colours) || fail "cannot read the screen"
  elif [ "$step" = cm ]; then
    [ "$(face_points)" = "$bare_points" ] ||
      fail "the splash's face left of the box is not of the size it was on the bare desktop"
    cm_face=$(face_colours) || fail "cannot read the screen"
    same_colours "$bare_face" "$cm_face" ||
      fail "the splash's face shows other colours under the compositing manager at $differing of" \
        "$(echo "$cm_face" | wc -l) points (covered by its glow?)"
  fi
  mark
  # Closed, the start-up goes on: the main window comes.
  xdotool key Escape
  poll viewable_named "^Orvel Calculator v2.0\$" || fail "the main window did not come after the box"
  kill -TERM "$prog"
  poll ended "$prog" || fail "the program did not end"
  send_signal TERM "${pids[@]}"
  wait 2>/dev/null
  pids=()
}
viewable_named() { local id; id=$(named "$1"); [ -n "$id" ] && viewable "$id"; }

run bare
run cm

# The program's own folder read-only, and no program folder in the user's data folder.
readonly="$work/read-only"
mkdir -p "$readonly"
size_mb=$(($(stat -c %s "$program") / 1048576 + 8))
if mount -t tmpfs -o size=${size_mb}m tmpfs "$readonly" 2>/dev/null; then
  trap 'say_load $?; end_processes; umount "$readonly"; rm -rf "$work" "${display_reservations[@]}"' EXIT
  cp "$program" "$readonly/" && mount -o remount,ro "$readonly" || fail "cannot make a read-only program folder"
  run read-only
  [ "$(grep -o "$readonly \(cannot be written \)\?(" "$work/read-only.err" | wc -l)" -eq 1 ] ||
    fail "why the program's own folder cannot be written was not said once"
  grep -q "the program folder $readonly/data/orvelcalc cannot be made or written (Read-only file system)" "$work/read-only.err" ||
    fail "standard error does not say why the user's program folder cannot serve"
else
  echo "note: a read-only file system cannot be mounted here; its start is left out"
fi
echo "PASS"
