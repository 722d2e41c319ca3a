#!/usr/bin/env bash
# Where the keyboard goes on an X desktop (a virtual display with a window manager and a
# panel with a system tray, started by the script) while another program (xmessage) has it:
# - the program's hot key brings the keyboard to the main window, and the next key reaches it;
# - a press on the main window's caption (its frame, a window that never takes the
#   keyboard itself) does too, and the next keys reach the calculator;
# - OK in the grapher's options window hides the window for the desktop (unmapped) and
#   gives the keyboard back to the grapher;
# - while the calculator is minimised, the tray icon's menu opens again after Esc closed it
#   (a key held 100 ms, released after the menu let the keyboard go), and a left click on
#   the tray icon shows the calculator without taking the keyboard from the other program.
# Usage: x11_focus.sh PROGRAM PANEL. Exit 77 (skipped) where a tool it needs is missing.
set -u
program=$1
panel=$2
here=$(dirname "$0")
. "$here/xvfb.sh"
need Xvfb openbox xdotool xprop xwininfo xmessage
start_work

panel_h=32
start_xvfb 1280x800x24
start_desktop
start_panel "$panel" "$panel_h"

# ---- What is looked at ----------------------------------------------------------------

iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }

shot="$work/frame.png"

step=start
fail() { fail_on_desktop "$step" "$*" "xmessage=$work/xmessage.log" "input=$work/input.log:30"; }

poll grep -q '^ready$' "$work/panel.out" || fail "the panel did not take the system tray"
# The other program, away from the calculator; a click on its text gives it the keyboard.
start_other_program
to_other() {
  xdotool mousemove 900 330 click 1
  poll holds_keyboard "$other" || fail "a click on xmessage did not give it the keyboard ($1)"
}

mkdir -p "$work/home"
# Ctrl+Shift+K: the hot key.
printf '[General]\r\nHotKey=6&75\r\n' >"$work/home/OrvelCalc.ini"
start_program_with_tray
read -r mx my _ _ < <(geometry "$main")
# The built-in skin's frame: its caption band 14 pixels above the main window's top, the
# frame's minimise button 277 pixels right of the main window's left edge in it.
caption=("$((mx + 160))" "$((my - 14))")
minimise=("$((mx + 277))" "$((my - 14))")

# ---- The hot key -------------------------------------------------------------------------
step="hot key"
to_other "before the hot key"
xdotool key ctrl+shift+k
poll holds_keyboard "$main" || fail "the hot key left the keyboard with xmessage"
# The next key is the calculator's: a typed digit reaches it.
xdotool type 7
poll grep -q '^WM_KEYDOWN 55 ' "$work/input.log" || fail "a digit typed after the hot key did not reach the calculator"
mark

# ---- A press on the caption --------------------------------------------------------------
step="caption"
to_other "before the caption"
xdotool mousemove "${caption[@]}" click 1
poll holds_keyboard "$main" || fail "a press on the caption left the keyboard with xmessage"
# The next key is the calculator's: Ctrl+G opens the grapher.
xdotool key ctrl+g
grapher=
poll eval 'grapher=$(named "^Grapher$"); [ -n "$grapher" ] && viewable "$grapher"' ||
  fail "Ctrl+G after the press on the caption did not open the grapher"
mark

# ---- OK in the grapher's options window --------------------------------------------------
step="grapher options"
settled "$grapher" || fail "the grapher did not settle"
read -r gx gy _ _ < <(geometry "$grapher")
# The grapher's Options button at 10, 200 (73 by 17); the options window's OK at 80, 368
# (73 by 25).
xdotool mousemove $((gx + 40)) $((gy + 208)) click 1
options=
poll eval 'options=$(named "^Options$"); [ -n "$options" ] && viewable "$options" && holds_keyboard "$options"' ||
  fail "the Options button did not open the options window with the keyboard"
settled "$options" || fail "the options window did not settle"
read -r ox oy _ _ < <(geometry "$options")
xdotool mousemove $((ox + 116)) $((oy + 380)) click 1
poll eval '! viewable "$options"' || fail "OK left the hidden options window mapped"
poll holds_keyboard "$grapher" || fail "OK did not give the keyboard back to the grapher"
# The grapher's Close button at 46, 412.
xdotool mousemove $((gx + 46)) $((gy + 412)) click 1
poll eval '! viewable "$grapher"' || fail "the grapher's Close button did not close it"
poll holds_keyboard "$main" || fail "the main window did not take the keyboard after the grapher"
mark

# ---- The tray icon while the calculator is minimised -------------------------------------

step="tray menu after Esc"
settled "$main" || fail "the main window did not settle"
xdotool mousemove "${minimise[@]}" click 1
poll iconic "$main" || fail "the minimise button did not minimise the calculator"
to_other "with the calculator minimised"
read -r ix iy iw ih < <(geometry "$icon")
ix=$((ix + iw / 2))
iy=$((iy + ih / 2))
for try in 1 2 3; do
  xdotool mousemove "$ix" "$iy" click 3
  poll popup_open || fail "right click $try on the tray icon did not open its menu"
  # A person presses Esc once the menu holds the keyboard, not between its showing and
  # its grab (a loaded machine can take a moment there).
  poll keyboard_grabbed || fail "the tray menu $try did not take the keyboard"
  xdotool keydown Escape sleep 0.1 keyup Escape
  poll eval '! popup_open' || fail "Esc did not close the tray menu (try $try)"
done
mark

step="left click while minimised"
poll holds_keyboard "$other" || fail "the keyboard did not go back to xmessage after the tray menu"
xdotool mousemove "$ix" "$iy" click 1
poll eval '! iconic "$main" && viewable "$main"' || fail "a left click on the tray icon did not show the calculator"
settled "$main" || fail "the main window did not settle"
holds_keyboard "$other" || fail "a left click on the tray icon took the keyboard from xmessage"
mark

kill -0 "$prog" 2>/dev/null || fail "the program ended"
echo "PASS"
