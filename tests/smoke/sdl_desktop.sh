#!/usr/bin/env bash
# The sdl presenter on an X desktop with a window manager and a panel (the panel is a
# helper program of the test, PANEL):
# - the window, at its default size, fits the work area with the window manager's frame;
# - it carries the program's icon for the desktop's taskbar and task switcher;
# - the busy pointer of the options window's opening is gone once it has opened, without
#   a move of the mouse;
# - the program's clipboard is the desktop's as another program (xclip) changed it while
#   the program kept the focus, and Copy gives it back to the desktop.
# Usage: sdl_desktop.sh PROGRAM PANEL ICONS (the program's icon as PNG files of the icon
# theme, 16.png, 32.png and 48.png). Exit 77 (skipped) where a tool it needs is missing.
set -uo pipefail
program=$1
panel=$2
icons=$3
here=$(dirname "$0")
. "$here/xvfb.sh"
need Xvfb openbox xdotool xprop xwininfo xclip
start_work

screen_w=1280
screen_h=800
panel_h=30
start_xvfb "${screen_w}x${screen_h}x24"
start_desktop

step=start
fail() {
  echo "FAIL ($step): $*"
  echo "--- window manager"; tail -n 5 "$work/openbox.log"
  echo "--- panel"; cat "$work/panel.out"
  echo "--- X server $DISPLAY"; tail -n 5 "$work/xvfb.log"
  echo "--- input"; tail -n 20 "$work/input.log" 2>/dev/null
  echo "--- program"; cat "$work/program.err" 2>/dev/null
  exit 1
}

workarea() { xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' | awk '{print $1, $2, $3, $4}'; }
# The panel along the bottom edge; the work area leaves its strip out.
start_panel "$panel" "$panel_h"
poll grep -q '^ready$' "$work/panel.out" || fail "the panel did not start"
poll eval '[ "$(workarea)" = "0 0 $screen_w $((screen_h - panel_h))" ]' ||
  fail "the work area is \"$(workarea)\", not the screen above the panel"
read -r wa_x wa_y wa_w wa_h < <(workarea)

mkdir -p "$work/home"
shot="$work/frame.png"
start_program ORVELCALC_PRESENTER=sdl

# A click as a hand makes it: the pointer comes to rest first; it must reach the program.
click() {
  local x=$1 y=$2 count
  count=$(grep -c "^WM_LBUTTONDOWN $x $y\$" "$work/input.log" 2>/dev/null)
  xdotool mousemove --window "$win" "$x" "$y"
  sleep 0.2
  xdotool click 1
  poll eval '[ "$(grep -c "^WM_LBUTTONDOWN $x $y\$" "$work/input.log")" -gt "$count" ]' ||
    fail "the click at $x, $y did not reach the program"
}

# ---- The window's frame within the work area ----------------------------------------------
step="frame in the work area"
win=
poll eval 'win=$(xdotool search --name "Orvel Calculator" 2>/dev/null | head -1); [ -n "$win" ]' ||
  fail "no window titled Orvel Calculator"
# The frame: the window manager's window holding the program's (the root's child).
frame_of() {
  local w=$1 parent
  while :; do
    parent=$(window_info "$w" -tree | awk '/Parent window id/{print $4}')
    [ -z "$parent" ] || [ "$(window_info "$parent" | awk '/Window id/{print $4}')" = \
      "$(xwininfo -root | awk '/Window id/{print $4}')" ] && break
    w=$parent
  done
  echo "$w"
}
outer() {
  window_info "$(frame_of "$win")" |
    awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width/{w=$2} /Height/{h=$2} END{print x, y, w, h}'
}
framed() { xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '= [0-9]'; }
within() {
  local x y w h
  read -r x y w h < <(outer)
  [ "$x" -ge "$wa_x" ] && [ "$y" -ge "$wa_y" ] && [ $((x + w)) -le $((wa_x + wa_w)) ] &&
    [ $((y + h)) -le $((wa_y + wa_h)) ]
}
poll framed || fail "the window manager did not frame the window"
poll within || fail "the frame ($(outer)) reaches out of the work area ($(workarea))"
# It holds there (the fit is no passing state) and fills the work area's width.
sleep 1
within || fail "the frame ($(outer)) left the work area ($(workarea))"
read -r _ _ frame_w _ < <(outer)
[ "$frame_w" -ge $((wa_w * 9 / 10)) ] || fail "the frame is $(outer), much narrower than the work area"
mark

# ---- The program's icon on the window ------------------------------------------------------
step="program's icon"
# The desktop's taskbar and task switcher show the program's icon for the window, in every
# size it comes in (the program names it early in its start: looked at until it is there).
has_icon() { xprop -id "$win" _NET_WM_ICON 2>/dev/null | grep -q "Icon ("; }
poll has_icon || fail "the window carries no icon (_NET_WM_ICON)"
look icon "$win" "$icons/16.png" "$icons/32.png" "$icons/48.png" ||
  fail "the window does not carry the program's icon"
mark

# ---- The pointer after the options window opened -------------------------------------------
step="pointer after the options window opened"
# The pointer rests over the desktop, far from the windows; the presented frames show it
# there. Pointer positions are inside the program's window (the virtual screen).
px=900 py=300
crop() { look shot "$shot" still $((px - 8)) $((py - 8)) $((px + 40)) $((py + 40)); }
poll eval '[ -s "$shot" ]' || fail "no frame presented"
# The start is over when the splash (mid-screen) has gone and the main window (the Paste
# key at the top-left on a first run) shows: keys pressed before reach the splash. A
# loaded machine running the sanitizer build takes a while here.
started() {
  local px_
  px_=$(look shot "$shot" pixel 420 200 640 384 46 140 2>/dev/null) || return 1
  read -r _ desk splash paste < <(printf '%s\n' "$px_" | sed 's/ /,/g' | tr '\n' ' ')
  [ "$splash" = "$desk" ] && [ "$paste" != "$desk" ]
}
poll_limit=$start_limit
poll started || fail "the main window did not show (the splash still up or nothing drawn)"
poll_limit=$wait_limit
xdotool mousemove --window "$win" $((px + 1)) "$py"
sleep 0.3
xdotool mousemove --window "$win" "$px" "$py"
# The arrow's tip is drawn at the pointer's place once the program has taken the last
# move (on a busy machine the frames can hold still for a while before it comes); up and
# left of the tip lies the desktop.
tip_drawn() {
  local p
  p=$(look shot "$shot" pixel "$px" "$py" $((px - 5)) $((py - 5)) 2>/dev/null) || return 1
  [ "$(printf '%s\n' "$p" | sed -n 2p)" != "$(printf '%s\n' "$p" | sed -n 3p)" ]
}
poll tip_drawn || fail "the pointer was not drawn where the mouse went"
# The pointer as it stays: the same in two still looks a second apart (late steps of the
# start can still change it for a moment on a busy machine).
arrow=
steady_arrow() {
  local first
  first=$(crop) && [ -n "$first" ] || return 1
  sleep 1
  arrow=$(crop) && [ "$arrow" = "$first" ]
}
poll steady_arrow || fail "the frames around the pointer do not hold still"
# The options window (Ctrl+O) at the top-left corner; its right part lies beyond the main
# window's, on the desktop colour before.
desktop_at() { [ "$(look shot "$shot" pixel 420 200 | sed -n 2p)" = "$1" ]; }
desktop=$(look shot "$shot" pixel 420 200 | sed -n 2p)
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key --window "$win" ctrl+o
poll eval '! desktop_at "$desktop"' || fail "the options window did not open"
# No move of the mouse since: the pointer there is the arrow again.
poll eval '[ "$(crop)" = "$arrow" ]' || fail "the pointer is not the arrow it was before the options window opened"
# Cancel closes it (the click moves the mouse: the check above is done).
click 344 293
poll desktop_at "$desktop" || fail "Cancel did not close the options window"
mark

# ---- The clipboard changed by another program ------------------------------------------------
step="clipboard of another program"
# The main window's Paste and Copy buttons, at the top-left of the screen on a first run.
desktop_clipboard() { xclip -o -selection clipboard 2>/dev/null; }
# Two owners in turn while the program keeps the focus: the second one's text counts.
printf 17 | xclip -selection clipboard
poll eval '[ "$(desktop_clipboard)" = 17 ]' || fail "xclip did not take the clipboard"
printf 42 | xclip -selection clipboard
poll eval '[ "$(desktop_clipboard)" = 42 ]' || fail "xclip did not take the clipboard again"
click 46 140  # Paste
sleep 0.5
# A digit after the pasted number, then Copy: the desktop holds the display's number.
xdotool key --window "$win" 7
poll grep -q "^WM_CHAR 55 0$" "$work/input.log" || fail "the key 7 did not reach the program"
click 90 140  # Copy
poll eval '[ "$(desktop_clipboard)" = 427 ]' ||
  fail "the desktop's clipboard holds \"$(desktop_clipboard)\" after Paste of 42, 7 and Copy, not 427"
mark

kill "$prog" 2>/dev/null
echo "PASS"
