#!/usr/bin/env bash
# The program on an X desktop with a panel and a system tray (a virtual display with a
# window manager, a compositing manager and the panel PANEL, started by the script), as a
# person meets it in the first minutes:
# - the task switcher (the desktop's windows less those that skip the taskbar) lists the
#   main window alone, also with the log, a tool window or the options window open, and
#   nothing while the calculator is hidden in the tray;
# - after a tool window, a menu or a dialog closes, the main window has the focus again
#   (never a frame, glow, hint or menu-bar window);
# - "Always on Top" switched off in the options window leaves no window above the others;
# - Esc in an open menu closes the menu and leaves the display as it was;
# - a maximised grapher fills the work area and leaves the panel free;
# - the tray icon's menu, opened while the calculator is hidden, stays open and its "Exit"
#   ends the program.
# Usage: x11_desktop.sh PROGRAM PANEL. Exit 77 (skipped) where a tool it needs is missing.
set -u
program=$1
panel=$2
here=$(dirname "$0")
. "$here/xvfb.sh"
need Xvfb openbox xcompmgr xdotool xprop xwininfo
start_work

# The virtual screen and the panel along its bottom edge.
screen_w=1024
screen_h=768
panel_h=32
start_xvfb "${screen_w}x${screen_h}x24"
start_desktop cm
start_panel "$panel" "$panel_h"

# ---- What is looked at ----------------------------------------------------------------

# The windows the window manager manages, and the task switcher's list: those not
# skipping the taskbar.
clients() { xprop -root _NET_CLIENT_LIST | sed 's/.*# //; s/,//g' | tr ' ' '\n'; }
tasks() { look tasks; }
describe() {
  local w=$1
  echo "$w \"$(xdotool getwindowname "$w" 2>/dev/null)\" $(xprop -id "$w" _NET_WM_WINDOW_TYPE WM_CLASS 2>/dev/null | sed 's/.*= //' | tr '\n' ' ')"
}
describe_all() { local w; for w in "$@"; do describe "$w"; done | tr '\n' ';'; }
managed() { clients | grep -qix "$(hex "$1")"; }
# The program's windows (its tray icon too).
program_windows() { xdotool search --class OrvelCalc 2>/dev/null; }

expect_tasks() {
  local want=$1 what=$2
  poll eval '[ "$(tasks | tr "\n" " ")" = "$want" ]' ||
    fail "the task switcher lists $(describe_all $(tasks)) $what"
}
expect_main_task() { expect_tasks "$(hex "$main") " "$1, not the main window alone"; }

# The focus and the desktop's active window are the main window's.
active() { xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //'; }
main_has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ] && [ "$(active)" = "$(hex "$main")" ]; }
expect_main_focus() {
  poll main_has_focus ||
    fail "after $1 the focus is on $(describe "$(xdotool getwindowfocus)"), the active window $(describe "$(active)"), not the main window"
}
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# Clicks a menu row as a hand does: the pointer comes to rest on it before the click (the
# menu lets the mouse through on its edges until it has seen the pointer inside).
choose() { xdotool mousemove "$1" "$2" sleep 0.3 mousemove_relative 0 1 sleep 0.1 click 1; }

# A digest of part of the program's presented frames once it holds still.
still_crop() { look shot "$shot" still "$@"; }
# Clicks at X Y until CONDITION holds, three times at most, as a person clicks again when
# a click went nowhere: on a slow machine a window's fade-in can hold one picture longer
# than the shot reader looks, and a click in the middle of the fade goes to its frame.
click_until() {
  local x=$1 y=$2 tries saved=$poll_limit
  shift 2
  poll_limit=5
  for tries in 1 2 3; do
    xdotool mousemove "$x" "$y" click 1
    if poll eval "$@"; then poll_limit=$saved; return 0; fi
  done
  poll_limit=$saved
  return 1
}

# The program's windows (the unmanaged ones too) that ask to stay above the others.
above_windows() {
  local w
  for w in $(program_windows); do
    xprop -id "$w" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_ABOVE && echo "$w"
  done
}

step=start
fail() {
  echo "FAIL ($step): $*"
  echo "--- managed windows"; for w in $(clients); do describe "$w"; done
  echo "--- focus"; describe "$(xdotool getwindowfocus)"
  echo "--- window manager"; tail -n 5 "$work/openbox.log"
  echo "--- panel"; cat "$work/panel.out"
  echo "--- input"; tail -n 20 "$work/input.log" 2>/dev/null
  echo "--- program"; cat "$work/program.err" 2>/dev/null
  exit 1
}

poll grep -q '^ready$' "$work/panel.out" || fail "the panel did not take the system tray"
# The window manager reserves the panel's strip: the work area is the screen above it.
workarea() { xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' | awk '{print $1, $2, $3, $4}'; }
poll eval '[ "$(workarea)" = "0 0 $screen_w $((screen_h - panel_h))" ]' ||
  fail "the work area is \"$(workarea)\", not the screen above the panel"
read -r wa_x wa_y wa_w wa_h < <(workarea)

mkdir -p "$work/home"
printf '[General]\r\nAlwaysOnTop=1\r\n' >"$work/home/OrvelCalc.ini"
shot="$work/frame.png"
start_program

main=
poll_limit=$start_limit
poll eval '{ main=$(named "^Orvel Calculator v"); [ -n "$main" ] && grep -q "^docked " "$work/panel.out"; } ||
           ! kill -0 "$prog" 2>/dev/null'
kill -0 "$prog" 2>/dev/null || fail "the program ended"
[ -n "$main" ] || fail "no X window titled Orvel Calculator"
poll_limit=$wait_limit
icon=$(awk '/^docked /{print $2; exit}' "$work/panel.out")
[ -n "$icon" ] || fail "the tray icon did not dock into the panel's tray"

# ---- The main window alone in the task switcher -------------------------------------------
mark; step="task switcher"
poll has_focus "$main" || fail "the main window did not take the focus at the start"
# The start is over when the splash window is gone and the menu bar, which the main
# window's keys go through, stands over the main window (a slow machine takes a while).
poll_limit=$start_limit
poll splash_gone || fail "the splash window did not go"
poll eval 'bar=$(named "^Menu bar of Orvel Calculator$"); [ -n "$bar" ] && viewable "$bar"' ||
  fail "the menu bar did not show"
poll_limit=$wait_limit
settled "$main" || fail "the main window did not settle"
xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR && fail "the main window is off the taskbar"
expect_main_task "at the start"
# The log window (Ctrl+H) stands beside the main window; the key goes to the main window.
xdotool key ctrl+h
log=
poll eval 'log=$(named "^Log"); [ -n "$log" ] && managed "$log"' || fail "the log window did not open"
expect_main_task "with the log window open"
# A tool window (Ctrl+Q: the equation solver) takes the focus; its Close button (at 312,
# 152, 73 by 25) closes it and gives the focus back.
xdotool key ctrl+q
solver=
poll eval 'solver=$(named "^Equation Solver$"); [ -n "$solver" ] && managed "$solver" && has_focus "$solver"' ||
  fail "the equation solver did not open with the focus"
expect_main_task "with the equation solver open"
settled "$solver" || fail "the equation solver did not settle"
read -r sx sy _ _ < <(geometry "$solver")
click_until $((sx + 348)) $((sy + 164)) '! managed "$solver"' || fail "the equation solver did not close"
mark; step="focus"
expect_main_focus "the equation solver closed"

# ---- Always on Top switched off in the options window ------------------------------------
mark; step="always on top"
poll eval 'above_windows | grep -qx "$main"' || fail "AlwaysOnTop=1 did not put the main window above the others"
# The options window (Ctrl+O) is a dialog off the taskbar.
xdotool key ctrl+o
options=
poll eval 'options=$(named "^Options$"); [ -n "$options" ] && managed "$options" && has_focus "$options"' ||
  fail "the options window did not open with the focus"
mark; step="task switcher"
expect_main_task "with the options window open"
mark; step="always on top"
# The options window's General page: the box "Always on Top" at 40, 80 (20 high), OK at
# 208, 240 (73 by 25), from the window's corner.
settled "$options" || fail "the options window did not settle"
read -r ox oy _ _ < <(geometry "$options")
xdotool mousemove $((ox + 50)) $((oy + 90)) click 1 sleep 0.2 mousemove $((ox + 244)) $((oy + 252)) click 1
poll eval '! managed "$options"' || fail "OK did not close the options window"
poll grep -q '^AlwaysOnTop=0' "$work/home/OrvelCalc.ini" || fail "OK did not save AlwaysOnTop=0"
poll eval '[ -z "$(above_windows)" ]' ||
  fail "windows of the program stay above the others: $(describe_all $(above_windows))"
mark; step="focus"
expect_main_focus "the options window closed"

# ---- Esc in an open menu ----------------------------------------------------------------
mark; step="esc in a menu"
# The built-in skin: the menu bar's items Edit and Help stand 17 and 139 pixels right of
# the main window's corner, 9 down; the display's number at the right of the band 31 to
# 75 pixels down, clear of the Edit menu below the bar.
read -r mx my mw _ < <(geometry "$main")
edit=("$((mx + 17))" "$((my + 9))")
help=("$((mx + 139))" "$((my + 9))")
number=("$((mx + 230))" "$((my + 31))" "$((mx + mw - 8))" "$((my + 75))")
before=$(still_crop "${number[@]}") || fail "the frame shot cannot be read"
twos=$(grep -c '^WM_CHAR 50 ' "$work/input.log")
xdotool type --delay 50 12
# Both keys taken and shown: the display stands still only once the program has taken the
# last key (on a busy machine it can rest between the two) and rests.
poll eval '[ "$(grep -c "^WM_CHAR 50 " "$work/input.log")" -gt "$twos" ] && [ -e "$shot.rest" ]' ||
  fail "the typed keys did not reach the main window"
typed=$before
poll eval 'typed=$(still_crop "${number[@]}") && [ "$typed" != "$before" ]' ||
  fail "the typed number did not show in the display"
escapes=$(grep -c '^WM_KEYDOWN 27 ' "$work/input.log")
# Esc with the pointer moved into the menu, and with the pointer still on the bar item.
for where in menu bar; do
  xdotool mousemove "${edit[@]}" click 1
  poll menu_open || fail "the Edit menu did not open"
  if [ "$where" = menu ]; then
    read -r ux uy uw uh < <(geometry "$popup")
    xdotool mousemove $((ux + uw / 2)) $((uy + uh / 2))
  fi
  xdotool key Escape
  poll menu_closed || fail "Esc with the pointer on the $where did not close the menu"
  now=$(still_crop "${number[@]}") || fail "the frame shot cannot be read"
  [ "$now" = "$typed" ] || fail "Esc with the pointer on the $where changed the display"
  [ "$(grep -c '^WM_KEYDOWN 27 ' "$work/input.log")" = "$escapes" ] ||
    fail "Esc with the pointer on the $where reached the main window"
  mark; step="focus"
  expect_main_focus "Esc closed the menu (the pointer on the $where)"
  mark; step="esc in a menu"
done

# ---- The focus after a dialog ---------------------------------------------------------------
mark; step="focus"
# Help > About... (the fourth row: rows begin 17 pixels down, 21 high with a pixel between,
# the separator 2 high) opens the About window; Enter presses its OK.
xdotool mousemove "${help[@]}" click 1
poll menu_open || fail "the Help menu did not open"
# One window shows every menu of the bar: it may still stand where the last menu was
# before it drops down under Help.
poll eval 'read -r ux uy uw _ < <(geometry "$popup"); [ "$uw" -gt 40 ] && [ "$ux" -ge $((help[0] - 40)) ] &&
           [ "$ux" -le "${help[0]}" ]' ||
  fail "the Help menu did not drop down under Help"
choose $((ux + uw / 2)) $((uy + 17 + 22 + 22 + 3 + 10))
about=
poll eval 'about=$(named "^About Orvel Calculator$"); [ -n "$about" ] && managed "$about" && has_focus "$about"' ||
  fail "Help > About... did not open the About window with the focus"
xdotool key Return
poll eval '! managed "$about"' || fail "Enter did not close the About window"
expect_main_focus "the About window closed"

# ---- A maximised grapher within the work area ------------------------------------------------
mark; step="maximised grapher"
xdotool key ctrl+g
grapher=
poll eval 'grapher=$(named "^Grapher$"); [ -n "$grapher" ] && managed "$grapher" && viewable "$grapher"' ||
  fail "Ctrl+G did not open the grapher"
# Its frame: the untitled window transient for it.
# (The frame's buttons are untitled windows transient for it too: the frame is the one
# around the grapher.)
find_frame() { frame=$(look frame OrvelCalc "$grapher"); }
frame=
poll find_frame || fail "no frame window around the grapher"
# The built-in skin's maximise button: 18 pixels square, 60 pixels left of the frame's
# right edge and 19 below its top.
settled "$grapher" || fail "the grapher did not settle"
read -r fx fy fw _ < <(geometry "$frame")
read -r _ _ gw0 _ < <(geometry "$grapher")
click_until $((fx + fw - 60 + 9)) $((fy + 19 + 9)) 'read -r _ _ gw _ < <(geometry "$grapher"); [ "$gw" -gt "$gw0" ]' ||
  fail "the maximise button did not maximise the grapher"
inside() {
  local x y w h
  read -r x y w h < <(geometry "$1")
  [ "$x" -ge "$wa_x" ] && [ "$y" -ge "$wa_y" ] && [ $((x + w)) -le $((wa_x + wa_w)) ] && [ $((y + h)) -le $((wa_y + wa_h)) ]
}
# Placed once the window manager has seen it: the grapher and its frame inside the work area,
# the grapher filling most of its height.
poll eval 'inside "$grapher" && inside "$frame"' ||
  fail "the maximised grapher ($(geometry "$grapher")) or its frame ($(geometry "$frame")) is not inside the work area ($wa_x $wa_y $wa_w $wa_h)"
read -r _ _ _ gh < <(geometry "$grapher")
[ "$gh" -ge $((wa_h * 4 / 5)) ] || fail "the maximised grapher is $gh pixels high, the work area $wa_h"
# Its Close button stays 46, 412 from its corner.
read -r gx gy _ _ < <(geometry "$grapher")
click_until $((gx + 46)) $((gy + 412)) '! managed "$grapher"' || fail "the grapher's Close button did not close it"

# ---- Hidden in the tray ----------------------------------------------------------------------
mark; step="hidden in the tray"
read -r ix iy iw ih < <(geometry "$icon")
# A click on the tray icon hides the calculator in the tray.
xdotool mousemove $((ix + iw / 2)) $((iy + ih / 2)) click 1
poll eval '! viewable "$main"' || fail "a click on the tray icon did not hide the calculator"
expect_tasks "" "while the calculator is hidden in the tray"
# The icon's menu opens there and stays open; its last row "Exit" (the last row's middle
# lies 28 pixels above the menu window's bottom) ends the program.
xdotool click 3
poll menu_open || fail "a right click on the tray icon did not open its menu"
# A person reads the menu before choosing: it stays open meanwhile.
sleep 0.5
menu_open || fail "the tray menu closed by itself"
read -r ux uy uw uh < <(geometry "$popup")
choose $((ux + uw / 2)) $((uy + uh - 28))
poll eval '! kill -0 "$prog" 2>/dev/null'
kill -0 "$prog" 2>/dev/null && fail "the tray menu's Exit did not end the program"
wait "$prog" || fail "the program ended with status $?"
grep -q '^AlwaysOnTop=0' "$work/home/OrvelCalc.ini" || fail "the settings were not kept"
echo "PASS"
