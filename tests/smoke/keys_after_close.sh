#!/usr/bin/env bash
# Keys typed right after a menu or a window of the calculator closed reach the calculator,
# digits and operators (the characters keys make) as well as the keys that act on their
# own, on a desktop as a person has it (a virtual display with openbox and tint2, started
# by the script, and an xterm, the other program, in front at the start). The display is
# read back through the desktop's clipboard (Ctrl+C, pressed and read by one look).
# PART:
# - "choice": a row of the View menu chosen with the mouse (Decimal, Digit grouping), and
#   "3 + 3 =" typed 0.05, 0.3 and 1 s after the click shows 6. On PRESENTER x11 or sdl.
# - "outside": a click on the xterm, or on its taskbar entry, while the View menu is open
#   closes the menu and brings the xterm forward with the keyboard, as the click would
#   with no menu open; the keys typed then do not reach the calculator (x11).
# - "options": the options window closed by the desktop's close (Alt+F4) or by a click on
#   OK, with "1 2 Ctrl+2" typed in the same instant as xdotool types: 144 shows (x11).
# - "windows": the other windows closed the same way, keys typed in the same instant: the
#   grapher (Ctrl+G), the About window (Help > About) and the message box (F1) by Alt+F4,
#   the About window by a click on its OK (x11).
# - "command": a row of the View menu whose command changes what the keys do, chosen with
#   the mouse and the keys typed in the same instant as the click: the command comes first
#   (Scientific notation clears the display before "8 + 7 =", Hexadecimal takes "f").
#   On PRESENTER x11 or sdl.
# - "hotkey": the hot key (Ctrl+Shift+K) pressed while the View menu is open closes the
#   menu, and "3 + 3 =" typed in the same instant shows 6 (x11).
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

# Ctrl+Shift+K: the hot key.
[ "$part" != hotkey ] || printf '[General]\r\nHotKey=6&75\r\n' >"$work/home/OrvelCalc.ini"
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
# Help, the fourth item, HELP_X_OFFSET pixels right of the main window's corner; its menu
# drops down under it as View's does. Its rows: Help, Home page, a separator, About.
help_x_offset=139
help=("$((mx + help_x_offset))" "$((my + 9))")
help_row_centre() { case $1 in 0) echo 27 ;; 1) echo 49 ;; 3) echo 74 ;; esac; }
# The About window's OK, from the window's corner.
about_ok=(310 36)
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
open_menu() {
  local presses x=$1 y=$2
  presses=$(grep -c "^WM_LBUTTONDOWN $x $y$" "$work/input.log")
  click_at "$x" "$y"
  if [ "$presenter" = sdl ]; then
    poll eval '[ "$(grep -c "^WM_LBUTTONDOWN $x $y$" "$work/input.log")" -gt "$presses" ]' ||
      fail "the click on the menu bar at $x, $y did not reach the menu bar"
  else
    poll menu_open || fail "a click on the menu bar at $x, $y did not open the menu"
  fi
  nap 0.3
}
open_view() { open_menu "${view[@]}"; }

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
    # The press closes the menu and acts on the window under the pointer, as the person's
    # press would with no menu open: on the xterm, or on the xterm's taskbar entry (the
    # first, the xterm came first), the xterm comes forward with the keyboard. The keys
    # typed then are the xterm's: the calculator's display stays cleared.
    read -r tx ty tw th < <(geometry "$xterm")
    for round in $(seq "$rounds"); do
      for where in window taskbar; do
        step="round $round, $where"
        take_keyboard
        open_view
        if [ "$where" = window ]; then
          xdotool mousemove $((tx + tw / 2)) $((ty + th / 2)) click 1
        else
          xdotool mousemove 100 $((screen_h - panel_h / 2)) click 1
        fi
        poll menu_closed || fail "a click on the xterm's $where did not close the menu"
        poll holds_keyboard "$xterm" || fail "a click on the xterm's $where with the View menu open did not give the xterm the keyboard"
        xdotool key 3 plus 3 equal
        click_at "${caption[@]}"
        poll holds_keyboard "$main" || fail "a click on the caption did not give the calculator the keyboard"
        got=$(display)
        [ "$got" = 0 ] || fail "the keys typed into the xterm after a click on its $where reached the calculator: its display shows \"$got\""
      done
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
  windows)
    # A window opens, takes the keyboard and rests; closed as the row says with "1 2 Ctrl+2"
    # typed in the same instant, 144 shows and the window goes.
    program_windows() { look titled OrvelCalc | sort; }
    for round in $(seq "$rounds"); do
      while read -r name opener close; do
        [[ "$name" = \#* ]] && continue
        step="round $round, $name, $close"
        take_keyboard
        settled "$main" || fail "the main window did not settle"
        before=$(program_windows)
        if [ "$opener" = help-about ]; then
          open_menu "${help[@]}"
          click_at "$((mx + help_x_offset + 40))" "$((menu_top + $(help_row_centre 3)))"
        else
          xdotool key "$opener"
        fi
        opened=
        poll eval 'opened=$(comm -13 <(echo "$before") <(program_windows) | head -1); [ -n "$opened" ] && holds_keyboard "$opened"' ||
          fail "$opener opened no window that took the keyboard"
        settled "$opened" || fail "the $name window did not settle"
        if [ "$close" = OK ]; then
          # The About window's OK: its centre, from the window's corner.
          read -r ox oy ow oh < <(geometry "$opened")
          xdotool mousemove $((ox + about_ok[0])) $((oy + about_ok[1]))
          xdotool click 1 key 1 2 ctrl+2
        else
          xdotool key "$close" 1 2 ctrl+2
        fi
        got=$(display)
        [ "$got" = 144 ] || fail "$close on the $name window, then 1, 2, Ctrl+2 at once: the display shows \"$got\", not 144"
        poll eval '! window_info "$opened" >/dev/null' || fail "the $name window did not go"
      done <<'EOF2'
# window     opener      close
grapher      ctrl+g      alt+F4
about        help-about  alt+F4
about        help-about  OK
message-box  F1          alt+F4
EOF2
    done
    mark
    ;;
  command)
    # Rows: the View menu's row, the keys typed with the click, the display after them, the
    # keys that put the calculator back as it was.
    for round in $(seq "$rounds"); do
      while read -r row want undo keys; do
        [[ "$row" = \#* ]] && continue
        step="round $round, row $row"
        take_keyboard
        open_view
        at=("$((mx + 100))" "$((menu_top + $(row_centre "$row")))")
        if [ "$presenter" = sdl ]; then
          xdotool mousemove --window "$main" "${at[@]}" click 1 key $keys
        else
          xdotool mousemove "${at[@]}" click 1 key $keys
        fi
        got=$(display)
        [ "$got" = "$want" ] || fail "row $row of View chosen with the mouse, then $keys at once: the display shows \"$got\", not $want"
        [ "$undo" = - ] || xdotool key $undo
      done <<'EOF2'
# row want undo keys (Scientific notation twice: on and off again; Hexadecimal, then F6)
12    15   -    8 plus 7 equal
12    15   -    8 plus 7 equal
3     F    F6   f
EOF2
    done
    mark
    ;;
  hotkey)
    # The hot key while the View menu is open closes the menu and leaves the calculator in
    # front with the keyboard: "3 + 3 =" typed in the same instant shows 6.
    for round in $(seq "$rounds"); do
      step="round $round"
      take_keyboard
      open_view
      xdotool key ctrl+shift+k 3 plus 3 equal
      poll menu_closed || fail "the hot key did not close the menu"
      got=$(display)
      [ "$got" = 6 ] || fail "the hot key with the View menu open, then 3 + 3 = at once: the display shows \"$got\", not 6"
    done
    mark
    ;;
  *) fail "no part $part" ;;
esac

kill -0 "$prog" 2>/dev/null || fail "the program ended"
echo "PASS"
