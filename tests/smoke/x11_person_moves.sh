#!/usr/bin/env bash
# A person's ordinary moves on an X desktop (a virtual display with a window manager and a
# panel with a system tray, started by the script; xmessage is the other program):
# - the taskbar and the task switcher know the calculator by its icon: the main window's
#   _NET_WM_ICON holds the program's icon at 16, 32 and 48 pixels;
# - Esc pressed on the calculator (it clears the display) and then a caption drag of 150
#   pixels moves the window the whole 150 pixels, a second after the Esc at a person's
#   pace and at once at a machine's;
# - a menu-bar drop-down closed by a quick click on a key of the calculator hands the click
#   to the key, and the next right click on the tray icon opens the tray menu.
# Usage: x11_person_moves.sh PROGRAM PANEL ICONS (ICONS: the folder of the icon theme's
# pictures of the program, SIZE.png). Exit 77 (skipped) where a tool is missing.
set -u
program=$1
panel=$2
icons=$3
here=$(dirname "$0")
. "$here/xvfb.sh"
need Xvfb openbox xdotool xprop xwininfo xmessage
start_work

panel_h=32
start_xvfb 1280x800x24
start_desktop
start_panel "$panel" "$panel_h"

# ---- What is looked at ----------------------------------------------------------------

left_of() { read -r x _ _ _ < <(geometry "$1"); echo "$x"; }
top_of() { read -r _ y _ _ < <(geometry "$1"); echo "$y"; }


shot="$work/frame.png"

step=start
fail() { fail_on_desktop "$step" "$*" "input=$work/input.log:10"; }

poll grep -q '^ready$' "$work/panel.out" || fail "the panel did not take the system tray"
start_other_program

mkdir -p "$work/home"
start_program_with_tray

# ---- The icon in the taskbar ---------------------------------------------------------------
step="taskbar icon"
look icon "$main" "$icons/16.png" "$icons/32.png" "$icons/48.png" ||
  fail "the main window does not carry the program's icon"
mark

# ---- A caption drag after Esc -----------------------------------------------------------------
# The built-in skin's frame: its caption band 14 pixels above the main window's top.
escapes() { grep -c '^WM_KEYDOWN 27 ' "$work/input.log"; }
# Presses Esc on the calculator (it must reach it: an Esc that went elsewhere tries
# nothing), pauses, then drags the caption by DX pixels in 5-pixel steps, DELAY seconds
# apart, and waits for the window to stand DX pixels from where it stood.
esc_then_drag() {
  local pause=$1 dx=$2 delay=$3 x0 y0 count sign step_dx moves=()
  read -r x0 y0 _ _ < <(geometry "$main")
  count=$(escapes)
  xdotool key Escape
  poll eval '[ "$(escapes)" -gt "$count" ]' || fail "Esc did not reach the calculator"
  sign=1
  [ "$dx" -lt 0 ] && sign=-1
  step_dx=$((5 * sign))
  for _ in $(seq $((dx * sign / 5))); do moves+=(mousemove_relative -- "$step_dx" 0 sleep "$delay"); done
  xdotool sleep "$pause" mousedown 1 "${moves[@]}" mouseup 1
  poll eval '[ "$(left_of "$main")" = $((x0 + dx)) ]' ||
    fail "the drag of $dx pixels after Esc moved the window from $x0 to $(left_of "$main")"
}
step="drag after Esc (a person's pace)"
# A click on the caption first, as a person who clears the display does.
xdotool mousemove $(($(left_of "$main") + 160)) $(($(top_of "$main") - 14)) click 1
poll holds_keyboard "$main" || fail "a click on the caption did not give the calculator the keyboard"
esc_then_drag 1 150 0.02
mark
# The calculator keeps the keyboard; the press that follows the Esc at once is no double
# click of an earlier one.
step="drag after Esc (a machine's pace)"
poll holds_keyboard "$main" || fail "the calculator lost the keyboard after the drag"
esc_then_drag 0 -150 0
mark

# ---- The tray menu after a drop-down closed by a click on a key ----------------------------
step="tray menu after a drop-down"
read -r ix iy iw ih < <(geometry "$icon")
ix=$((ix + iw / 2))
iy=$((iy + ih / 2))
for try in 1 2 3; do
  read -r mx my _ _ < <(geometry "$main")
  # The built-in skin: the menu bar's Edit item 17 pixels right of the main window's corner,
  # 9 down; the key "8" 120 right, 131 down, clear of the Edit menu.
  xdotool mousemove $((mx + 17)) $((my + 9)) sleep 0.3 click 1
  poll popup_open || fail "the Edit menu did not open (try $try)"
  key=("$((mx + 120))" "$((my + 131))")
  presses=$(grep -c "^WM_LBUTTONDOWN ${key[0]} ${key[1]}\$" "$work/input.log")
  # The pointer rests on the key, then a quick click (press and release at once).
  xdotool mousemove "${key[@]}" sleep 0.3 click 1
  poll eval '! popup_open' || fail "a click on a key did not close the Edit menu (try $try)"
  poll eval '[ "$(grep -c "^WM_LBUTTONDOWN ${key[0]} ${key[1]}\$" "$work/input.log")" -gt "$presses" ]' ||
    fail "the click that closed the Edit menu did not reach the key (try $try)"
  xdotool mousemove "$ix" "$iy" click 3
  poll popup_open || fail "the first right click on the tray icon did not open its menu (try $try)"
  poll keyboard_grabbed || fail "the tray menu did not take the keyboard (try $try)"
  xdotool key Escape
  poll eval '! popup_open' || fail "Esc did not close the tray menu (try $try)"
done
mark

kill -0 "$prog" 2>/dev/null || fail "the program ended"
echo "PASS"
