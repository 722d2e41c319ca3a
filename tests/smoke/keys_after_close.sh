#!/usr/bin/env bash
# Keys typed right after a menu or a window of the calculator closed reach the calculator,
# digits and operators (the characters keys make) as well as the keys that act on their
# own, on a desktop as a person has it (a virtual display with openbox and tint2, started
# by the script, and an xterm, the other program, in front at the start). The display is
# read back through the desktop's clipboard (Ctrl+C, pressed and read by one look).
# PART:
# - "choice": a row of the View menu chosen with the mouse (Decimal, Digit grouping), and
#   "3 + 3 =" typed 0.05, 0.3 and 1 s after the click shows 6. On PRESENTER x11 or sdl.
# - "outside": a click on the xterm while the View menu is open closes the menu (the
#   menu's grab takes the click, as menus on the desktop do), and "3 + 3 =" typed at once
#   shows 6 (x11).
# - "options": the options window closed by the desktop's close (Alt+F4) or by a click on
#   OK, with "1 2 Ctrl+2" typed in the same instant as xdotool types: 144 shows (x11).
# Each part is tried ROUNDS times (2 unless the fourth argument says otherwise).
# Usage: keys_after_close.sh PROGRAM PRESENTER PART [ROUNDS]. Exit 77 (skipped) where a
# tool it needs is missing.
set -uo pipefail
program=$1
presenter=$2
part=$3
rounds=${4:-2}
here=$(dirname "$0")
. "$here/xvfb.sh"
need Xvfb openbox xdotool xprop xwininfo xterm tint2
start_work

step=start
fail() { fail_on_desktop "$presenter, $part, $step" "$*" "input=$work/input.log:20"; }

screen_w=1280
screen_h=800
panel_h=30
start_xvfb "${screen_w}x${screen_h}x24"
start_desktop
start_tint2 "$panel_h"
start_xterm
xdotool windowactivate "$xterm"
poll holds_keyboard "$xterm" || fail "the xterm did not take the keyboard"
mkdir -p "$work/home"
shot="$work/frame.png"

# The display, read back: Ctrl+C copies it to the clipboard one look holds.
display() { look copy || echo "<nothing copied>"; }
# Types KEYS (xdotool's names, at its default pace) and checks the display then shows
# WANT; WHAT says what came before.
expect_keys() {
  local want=$1 what=$2 got
  shift 2
  xdotool key "$@"
  got=$(display)
  [ "$got" = "$want" ] || fail "$what, then $*: the display shows \"$got\", not $want"
}

start_program_on "$presenter"
if [ "$presenter" = sdl ]; then
  # The sdl presenter shows the program's screen in its one window, where a first run
  # puts the main window's corner at 20, 41; places are the screen's, from the window's
  # corner.
  mx=20 my=41
  click_at() { xdotool mousemove --window "$main" "$1" "$2" click 1; }
else
  read -r mx my _ _ < <(geometry "$main")
  click_at() { xdotool mousemove "$1" "$2" click 1; }
fi
# The built-in skin: the caption band 14 pixels above the main window's top, the menu
# bar's View 55 pixels right of the main window's corner and 9 down. The View menu drops
# down under it with its top 5 pixels below the main window's; its rows begin
# MenuItemMarginTop (17) pixels down, 21 pixels high with a pixel between them, the
# separators 2 high.
caption=("$((mx + 160))" "$((my - 14))")
view=("$((mx + 55))" "$((my + 9))")
menu_top=$((my + 5))
# The centre of row ROW (counted from 0) of the View menu, from the menu's top: the rows
# above it and the separators among them (rows 2, 7 and 11).
row_centre() {
  local row=$1 y=17 k
  for ((k = 0; k < row; k++)); do
    case $k in 2 | 7 | 11) y=$((y + 3)) ;; *) y=$((y + 22)) ;; esac
  done
  echo $((y + 10))
}
# The calculator takes the keyboard (a click on its caption) and clears its display.
take_keyboard() {
  click_at "${caption[@]}"
  poll holds_keyboard "$main" || fail "a click on the caption did not give the calculator the keyboard"
  xdotool key Escape
}
# Opens the View menu with a click and waits until it stands open: on x11 its window
# shows; on sdl the click reached the bar. A person's next move comes a moment later.
open_view() {
  local presses
  presses=$(grep -c "^WM_LBUTTONDOWN ${view[0]} ${view[1]}$" "$work/input.log")
  click_at "${view[@]}"
  if [ "$presenter" = sdl ]; then
    poll eval '[ "$(grep -c "^WM_LBUTTONDOWN ${view[0]} ${view[1]}$" "$work/input.log")" -gt "$presses" ]' ||
      fail "the click on View did not reach the menu bar"
  else
    poll menu_open || fail "a click on View did not open the menu"
  fi
  nap 0.3
}

case $part in
  choice)
    # Rows: Decimal (4) and Digit grouping (13).
    for round in $(seq "$rounds"); do
      for pause in 0.05 0.3 1; do
        for row in 4 13; do
          step="round $round, row $row, keys after $pause s"
          take_keyboard
          open_view
          at=("$((mx + 100))" "$((menu_top + $(row_centre "$row")))")
          if [ "$presenter" = x11 ]; then
            # The click lands on the open menu, not outside it (which closes it too).
            read -r ux uy uw uh < <(geometry "$popup")
            [ "${at[0]}" -gt "$ux" ] && [ "${at[0]}" -lt $((ux + uw)) ] && [ "${at[1]}" -gt "$uy" ] &&
              [ "${at[1]}" -lt $((uy + uh)) ] ||
              fail "row $row, at ${at[*]}, is not on the menu ($ux $uy ${uw}x$uh)"
          fi
          click_at "${at[@]}"
          [ "$presenter" = sdl ] || poll menu_closed || fail "the click on row $row did not close the menu"
          nap "$pause"
          expect_keys 6 "row $row of View chosen with the mouse, $pause s" 3 plus 3 equal
        done
      done
    done
    mark
    ;;
  outside)
    for round in $(seq "$rounds"); do
      step="round $round"
      take_keyboard
      open_view
      read -r tx ty tw th < <(geometry "$xterm")
      xdotool mousemove $((tx + tw / 2)) $((ty + th / 2)) click 1
      poll menu_closed || fail "a click on the xterm did not close the menu"
      poll holds_keyboard "$main" || fail "the calculator lost the keyboard to a click that closed its menu"
      expect_keys 6 "a click on the xterm with the View menu open" 3 plus 3 equal
    done
    mark
    ;;
  options)
    for round in $(seq "$rounds"); do
      for close in OK alt+F4; do
        step="round $round, $close"
        take_keyboard
        open_options
        if [ "$close" = OK ]; then
          # OK at 208, 240 (73 by 25) from the options window's corner; the keys are typed
          # in the same instant as the click, while the options window still has the focus.
          read -r ox oy _ _ < <(geometry "$options")
          xdotool mousemove $((ox + 244)) $((oy + 252))
          xdotool click 1 key 1 2 ctrl+2
        else
          xdotool key alt+F4 1 2 ctrl+2
        fi
        got=$(display)
        [ "$got" = 144 ] || fail "$close on the options window, then 1, 2, Ctrl+2 at once: the display shows \"$got\", not 144"
        poll eval '! window_info "$options" >/dev/null' || fail "the options window did not go"
      done
    done
    mark
    ;;
  *) fail "no part $part" ;;
esac

kill -0 "$prog" 2>/dev/null || fail "the program ended"
echo "PASS"
