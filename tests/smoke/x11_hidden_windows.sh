#!/usr/bin/env bash
# What the program hides is not seen: after fresh starts, the places where the hidden log
# window and scientific keypad stand, and where the splash stood, show the desktop's own
# grey, and so does a message box's place once it has gone. Under a compositing manager
# that draws shadows (xcompmgr -c) a hidden window kept on the screen cast a near-black
# shadow over whatever lay below it, and a window gone left its shadow's outline; without
# a compositing manager (bare) the same looks must hold as well. The screen is read where
# the windows stand, with room for a shadow around them, leaving out the main window and
# the room for its own shadow. A watch of the display (map_watch --black) paints the root
# grey, tells where the splash and the box stood, and names a black block there. The same
# watch (--dark) reads the place of each of the program's windows, with room for a shadow,
# every few milliseconds from its mapping on: no window shows a shadow where none belongs.
# Under xcompmgr -c the main window, mapped before its first picture was on the screen,
# stood for up to a second as a dark block (its shadow under its still transparent pixels),
# and the splash and the main window's skinned frame showed dimmed by their shadows.
# Usage: x11_hidden_windows.sh PROGRAM WATCH SETUP [STARTS]: SETUP shadows or bare;
# STARTS 3 unless given. Exit 77 (skipped) where a tool is missing.
set -u
program=$1
watch=$2
setup=$3
starts=${4:-3}
[ "$setup" = bare ] || [ "$setup" = shadows ] || { echo "unknown setup $setup (bare or shadows)"; exit 2; }
here=$(dirname "$0")
. "$here/xvfb.sh"
need Xvfb openbox xcompmgr xprop xdotool xwininfo
start_work

start=
fail() {
  echo "FAIL ($setup, start $start of $starts): $*"
  echo "--- watch"; grep -v ' state ' "$work/watch.log" 2>/dev/null | tail -n 20
  echo "--- program"; cat "$work/program.err" 2>/dev/null
  exit 1
}

# The desktop's grey (the watch paints the root so; xcompmgr paints a root without a
# picture the same grey), and the room left for a shadow around a window: xcompmgr's
# reaches 15 pixels left and above and 21 right and below.
grey=808080
room=32

# The box X0 Y0 X1 Y1 of window W's outer place (its frame's, where a window manager keeps
# it in one), grown by the room.
box_of() {
  local x y w h
  read -r x y w h < <(geometry "$1")
  [ -n "$h" ] || return 1
  echo $((x - room)) $((y - room)) $((x + w + room)) $((y + h + room))
}
# Waits until the box X0 Y0 X1 Y1 shows only the desktop's grey, leaving out the main
# window's box; fails naming WHAT otherwise.
expect_grey() {
  local what=$1 unlike box
  shift
  box=("$@")
  poll eval 'unlike=$(look root-unlike "$grey" "${box[@]}" "${main_box[@]}"); [ "$unlike" = 0 ]' ||
    fail "the place of $what (${box[*]}) shows $unlike pixels that are not the desktop's"
}
# Starts the program on a fresh desktop with the watch (its log $work/watch.log, OPTIONS
# after the class) and waits until the start is over: the main window shows, rests and
# has the keyboard, and the watch is over.
start_watched() {
  fresh_desktop "$setup" 1280x1024x24
  "$watch" OrvelCalc --black "$@" "$work/black.png" --dark "$work/dark" >"$work/watch.log" 2>&1 &
  pids+=($!)
  poll grep -q '^ready$' "$work/watch.log" || fail "the watch did not start"
}
# After the start: the main window's box, and that the watched window left no black block.
started() {
  poll_limit=$((start_limit + 10))
  poll grep -q ' black-watch over ' "$work/watch.log" ||
    fail "the $1 did not show and go (or the watch did not see it)"
  poll_limit=$wait_limit
  ! grep -q ' black 0x' "$work/watch.log" ||
    fail "a black block stood where the $1 was ($(grep ' black 0x' "$work/watch.log"))"
  read -r -a watched < <(awk '/ black-watch over /{print $8, $9, $10, $11}' "$work/watch.log")
  frame=$(look frame OrvelCalc "$main") || fail "the main window has no frame"
  read -r -a main_box < <(box_of "$frame")
  no_shadows "$(awk '/ black-watch over /{print $4}' "$work/watch.log")" "$1"
}
# That no window of the program showed a shadow where none belongs (see the watch's --dark),
# and that the places of the main window, its frame and WINDOW (the WHAT) were read.
no_shadows() {
  local window what=$2 id
  for window in "$main" "$frame" "$1"; do
    id=$(hex "$window")
    poll grep -q -e " dark-watch read $id " -e " dark $id " "$work/watch.log" ||
      fail "the watch did not read the place of $(describe "$id") (the $what)"
  done
  ! grep -q ' dark 0x' "$work/watch.log" ||
    fail "a window showed a shadow where none belongs: $(grep ' dark 0x' "$work/watch.log" | tr '\n' ';')" \
      "(the pictures: $work/dark-ID.png; the windows watched: $(grep ' dark-watch began ' "$work/watch.log" | tr '\n' ';'))"
}

for start in $(seq "$starts"); do
  start_watched 315 87
  start_program_settled
  started splash
  # The splash stood where the watch read it.
  expect_grey "the splash" $((watched[0] - room)) $((watched[1] - room)) \
    $((watched[0] + watched[2] + room)) $((watched[1] + watched[3] + room))
  # The log window and the keypad stand hidden on a first start: the windows are there,
  # shown nowhere.
  for name in "^Log" "^Scientific$"; do
    window=$(named "$name")
    [ -n "$window" ] || fail "no window named $name"
    ! look shows "$window" || fail "the hidden window $name shows"
    read -r -a place < <(box_of "$window") || fail "no place of $name"
    expect_grey "the hidden window $name" "${place[@]}"
  done
  echo "ok: start $start (${SECONDS} s)"
  end_desktop
done

# A message box at the start (a folder stands where the settings file goes), answered with
# Return: its place shows the desktop again once it and the splash have gone.
start=box
start_watched 0 0
start_program_answering_box
poll_limit=$start_limit
poll eval 'main=$(named "^Orvel Calculator v"); [ -n "$main" ] && viewable "$main"' ||
  fail "no main window after the box"
poll_limit=$wait_limit
settled "$main" || fail "the main window did not settle"
poll splash_gone || fail "the splash did not go"
started "message box"
expect_grey "the message box" $((watched[0] - room)) $((watched[1] - room)) \
  $((watched[0] + watched[2] + room)) $((watched[1] + watched[3] + room))
echo "ok: the message box (${SECONDS} s)"
end_desktop
echo "PASS"
