#!/usr/bin/env bash
# The sdl presenter takes the keys typed while the start's splash shows, as the x11 one
# does: "7+8=" typed as soon as the program's window is on the screen, before the splash goes,
# reaches the calculator whole, and Copy gives the desktop 15 (a key that went to the splash
# was lost: "0+8=8"). A virtual display with a window manager, started by the script.
# Usage: sdl_splash_keys.sh PROGRAM. Exit 77 (skipped) where a tool it needs is missing.
set -uo pipefail
program=$1
. "$(dirname "$0")/xvfb.sh"
need Xvfb openbox xdotool xclip
start_work
start_xvfb 1280x800x24
start_desktop

step=start
fail() {
  echo "FAIL ($step): $*"
  echo "--- input"; tail -n 20 "$work/input.log" 2>/dev/null
  echo "--- program"; cat "$work/program.err" 2>/dev/null
  exit 1
}
shot="$work/frame.png"
mkdir -p "$work/home"
desktop_clipboard() { xclip -o -selection clipboard 2>/dev/null; }

# A start counts when the keys were typed before the splash went: the frame shown after the
# typing (if any was shown yet) is not the started program's. On a fast start the splash may
# go before the typing ends: the program is started again, a few times at most.
counted=0
for attempt in 1 2 3 4 5; do
  step="start $attempt"
  rm -rf "${work:?}/home"/* "$shot" "$work/input.log"
  printf 0 | xclip -selection clipboard
  start_program ORVELCALC_PRESENTER=sdl
  win=
  poll_limit=$start_limit
  poll eval 'win=$(named "Orvel Calculator"); [ -n "$win" ] || ! alive "$prog"' || fail "no window"
  alive "$prog" || fail "the program ended: $(cat "$work/program.err")"
  # At once: the first keys of a quick hand come while the program is still loading.
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool type --delay 20 "7+8="
  rm -f "$work/after.png"
  cp "$shot" "$work/after.png" 2>/dev/null
  poll eval 'sdl_started "$shot"' || fail "the main window did not show"
  poll_limit=$wait_limit
  if sdl_started "$work/after.png"; then
    end_program
    continue
  fi
  counted=$((counted + 1))
  step="keys typed during the splash ($attempt)"
  # Every key arrived as its character, in order.
  poll eval '[[ "$(awk "/^WM_CHAR/{printf \"%s \", \$2}" "$work/input.log")" == "55 43 56 61 " ]]' ||
    fail "the keys did not arrive once each, in order: $(awk '/^WM_CHAR/{printf "%s ", $2}' "$work/input.log")"
  xdotool key --window "$win" ctrl+c
  poll eval '[ "$(desktop_clipboard)" = 15 ]' ||
    fail "the display holds \"$(desktop_clipboard)\" after 7+8= typed during the splash, not 15"
  end_program
  mark
  break
done
[ "$counted" -gt 0 ] || fail "the splash went before the typing ended in every start"
echo "PASS"
