#!/usr/bin/env bash
# The shipped skin Amber (frames of glass) on the x11 presenter:
# - at rest the program uses next to no processor time: the glass looks at the desktop
#   under it ten times a second, but reads the screen only where something changed;
# - the glass still shows what lies under it: the calculator dragged by its caption over
#   another program's red window shows that red through the glass of its caption band
#   within the glass's refresh once the drag is over.
# Without a compositing manager the frame's pixels on the screen are the frame's own
# picture, so a change of them at the same place in the frame is the glass's doing.
# Usage: x11_glass.sh PROGRAM. Exit 77 (skipped) where a tool is missing.
set -u
program=$1
here=$(dirname "$0")
. "$here/xvfb.sh"
need Xvfb openbox xdotool xprop xwininfo xmessage
start_work
start_xvfb 1280x1024x24
start_desktop

shot="$work/frame.png"
step=start
fail() {
  echo "FAIL ($step): $*"
  echo "--- program"; cat "$work/program.err" 2>/dev/null
  exit 1
}

# Another program's window, red all over, below and to the right of where the
# calculator starts.
other_x=700
other_y=640
xmessage -bg '#e02020' -fg '#e02020' -bd '#e02020' -geometry "460x200+$other_x+$other_y" \
  "                    " >"$work/xmessage.log" 2>&1 &
pids+=($!)
other=
poll eval 'other=$(named "^xmessage$"); [ -n "$other" ] && viewable "$other"' ||
  fail "xmessage did not show"
read -r other_x other_y other_w other_h < <(geometry "$other")

mkdir -p "$work/home"
printf '[General]\r\nSkinName=Amber\r\nSubStyleName=Skin\r\n' >"$work/home/OrvelCalc.ini"
start_program
main=
poll_limit=$start_limit
poll eval 'main=$(named "^Orvel Calculator v"); [ -n "$main" ] && viewable "$main"' ||
  fail "no main window"
poll_limit=$wait_limit
settled "$main" || fail "the main window did not settle"
mark

# ---- At rest -------------------------------------------------------------------------
# The processor ticks of the program's own process over ten seconds. A resting program
# wakes for its timers only; the bound is ten times what rest costs on an idle machine,
# far below what reading the whole screen for the glass cost (a quarter of a core and
# more at this size).
step="rest"
rest_seconds=10
most_percent=5
ticks() { awk '{ print $14 + $15 }' "/proc/$prog/stat"; }
t0=$(ticks)
sleep "$rest_seconds"
t1=$(ticks)
hz=$(getconf CLK_TCK)
used=$((t1 - t0))
limit=$((hz * rest_seconds * most_percent / 100))
echo "processor time at rest: $used ticks of 1/$hz s over $rest_seconds s (at most $limit)"
[ "$used" -le "$limit" ] ||
  fail "the program used $used ticks over $rest_seconds s at rest, more than $most_percent % of a core"
mark

# ---- The glass over another window -----------------------------------------------------
step="glass over another window"
# Points of the caption band's rounded top corners, above the main window's corners:
# there the frame's own picture lets its glass through (elsewhere Amber's frame is
# opaque over it).
read -r mx my mw _ < <(geometry "$main")
points() {
  local x=$1 y=$2 dx dy
  for ((dy = -32; dy <= -18; dy++)); do
    for ((dx = -10; dx <= 4; dx++)); do printf '%d %d ' "$((x + dx))" "$((y + dy))"; done
    for ((dx = mw - 4; dx <= mw + 10; dx++)); do printf '%d %d ' "$((x + dx))" "$((y + dy))"; done
  done
}
# shellcheck disable=SC2046
before=$(look root-pixels $(points "$mx" "$my")) || fail "cannot read the screen"
# The desktop's colour, far from every window.
desktop=$(look root-pixels 2 1020) || fail "cannot read the screen"
# Drags the caption (pressed in its middle) so that the band comes to lie over the middle
# of the red window.
grab_x=$((mx + mw / 2))
grab_y=$((my - 6))
dx=$((other_x + other_w / 2 - grab_x))
dy=$((other_y + other_h / 2 - grab_y))
steps=10
xdotool mousemove "$grab_x" "$grab_y" sleep 0.2 mousedown 1
for i in $(seq "$steps"); do
  xdotool mousemove "$((grab_x + dx * i / steps))" "$((grab_y + dy * i / steps))" sleep 0.03
done
xdotool mouseup 1
poll eval '[ "$(geometry "$main" | cut -d" " -f1-2)" = "$((mx + dx)) $((my + dy))" ]' ||
  fail "the drag did not bring the calculator from $mx,$my to $((mx + dx)),$((my + dy)):" \
    "it stands at $(geometry "$main")"
nx=$((mx + dx))
ny=$((my + dy))
# The same points of the caption, now over red: the red of some of them rises above what
# it was over the desktop.
red_rise=8
most_redder=0
redder_points() {
  local now a b d n=0
  now=$(look root-pixels $(points "$nx" "$ny")) || return 1
  while read -r a b; do
    # Only the frame's own pixels: not the desktop before, not the red window after.
    { [ "$a" = "$desktop" ] || [ "$b" = e02020 ]; } && continue
    d=$((16#${b:0:2} - 16#${a:0:2}))
    [ "$d" -gt "$most_redder" ] && most_redder=$d
    [ "$d" -ge "$red_rise" ] && n=$((n + 1))
  done < <(paste -d' ' <(echo "$before") <(echo "$now"))
  echo "$n"
}
poll eval '[ "$(redder_points)" -gt 0 ]' ||
  fail "the glass of the caption does not show the red window under it (no point of" \
    "$(echo "$before" | wc -l) grew redder by $red_rise; the most: $(redder_points >/dev/null; echo "$most_redder"))"
echo "caption points grown redder over the red window: $(redder_points) of $(echo "$before" | wc -l)"
mark
echo "PASS"
