#!/usr/bin/env bash
# A link that does not open is told when the desktop's opener gives up, however long it
# looks first, and the calculator answers keys all the while (a virtual display with
# openbox, started by the script). The desktop has no browser: its xdg-open (a stand-in
# first on the program's PATH) looks until the test has typed, then 3 s more, and ends with
# xdg-open's status for "no program to open it" (3).
# - Help > Home page (a click on Help, Down, Down, Enter) starts xdg-open with the address;
# - while it looks, 1, 2 and Ctrl+2 typed show 144 in the calculator's display;
# - once it has ended, and not before, a message box names the address and the reason.
# Usage: x11_failed_link.sh PROGRAM. Exit 77 (skipped) where a tool is missing.
set -u
program=$1
here=$(dirname "$0")
. "$here/xvfb.sh"
need Xvfb openbox xdotool xprop xwininfo
start_work
start_xvfb 1280x800x24
start_desktop
shot="$work/frame.png"

step=start
fail() { fail_on_desktop "$step" "$*" "input=$work/input.log:20" "opener=$work/opener.log"; }

site=https://orvelcalc.example.org/
reason="xdg-open found no program on this desktop to open it (such as a web browser)"
mkdir -p "$work/bin" "$work/home"
cat >"$work/bin/xdg-open" <<OPENER
#!/bin/sh
printf '%s\n' "\$@" > "$work/opener.args"
while [ ! -e "$work/gate" ]; do sleep 0.05; done
sleep 3
echo "xdg-open: no method available for opening '\$1'" >> "$work/opener.log"
: > "$work/opener.ended"
exit 3
OPENER
chmod +x "$work/bin/xdg-open"

start_program_settled PATH="$work/bin:$PATH"
read -r mx my _ _ < <(geometry "$main")
# The built-in skin: the menu bar's Help stands 139 pixels right of the main window's
# corner, 9 down.
help=("$((mx + 139))" "$((my + 9))")
mark

step="Help > Home page"
xdotool mousemove "${help[@]}" click 1
poll menu_open || fail "a click on Help did not open the Help menu"
# A person's keys come a moment after the menu has shown.
nap 0.3
xdotool key Down Down Return
poll menu_closed || fail "Enter did not close the menu"
poll eval '[ -s "$work/opener.args" ]' || fail "Help > Home page did not start xdg-open"
[ "$(cat "$work/opener.args")" = "$site" ] ||
  fail "xdg-open was given \"$(cat "$work/opener.args")\", not $site"
mark

step="keys while xdg-open looks"
poll holds_keyboard "$main" || fail "the main window did not get the keyboard back after the menu"
xdotool key --delay 50 1 2 ctrl+2
got=$(look copy) || got="<nothing copied>"
[ "$got" = 144 ] || fail "1, 2, Ctrl+2 while xdg-open looks show \"$got\", not 144"
[ ! -e "$work/opener.ended" ] || fail "xdg-open ended before the keys were answered (it waits for the test)"
[ -z "$(named "^Orvel Calculator\$")" ] || fail "a message box showed while xdg-open still looked"
mark

step="the box"
: >"$work/gate"
gate_ms=$(now_ms)
box=
poll eval 'box=$(named "^Orvel Calculator\$"); [ -n "$box" ] && viewable "$box"' ||
  fail "no message box after xdg-open ended"
shown_ms=$(now_ms)
[ -e "$work/opener.ended" ] || fail "the box showed before xdg-open ended"
echo "the box showed $((shown_ms - gate_ms)) ms after xdg-open began its last 3 s"
poll holds_keyboard "$box" || fail "the box did not take the keyboard"
text=$(look copy | tr -d '\r') || fail "the box's text could not be copied"
expected=$(printf 'Orvel Calculator cannot open\n%s\n\n%s.' "$site" "$reason")
[ "$text" = "$expected" ] || fail "the box says \"$text\", not \"$expected\""
xdotool key Return
poll eval '! viewable "$box"' || fail "Enter did not close the box"
poll holds_keyboard "$main" || fail "the main window did not get the keyboard back after the box"
mark

kill -0 "$prog" 2>/dev/null || fail "the program ended"
echo "PASS"
