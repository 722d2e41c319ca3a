#!/usr/bin/env bash
# Saves that cannot be made as they were (a virtual display with a window manager, started
# by the script):
# - A settings file over 8 MiB, which the program cannot read, and one of exactly 8 MiB,
#   which it reads but could not save again once the run added to it: it is kept aside as
#   "OrvelCalc.ini too large <date>.txt", a message box at the start and standard error
#   say so and why, and the run's settings are saved in a new file.
# - A settings file that cannot be read: a loop of links, a file without the right to read
#   it and one the disk fails to read (the helper library, save_fault.c, fails its opening
#   while the test wants: the tests run as root, who may read any file). A message box at
#   the start and standard error say so and why, it is kept aside untouched as
#   "OrvelCalc.ini unreadable <date>", and the run's settings are saved in a new, regular
#   OrvelCalc.ini.
# - A full disk when Apply in the options window writes the settings (the helper library
#   fails the save while the test wants): a message box and standard error tell of it, and
#   the change is written at the exit, though the session ends with the options window
#   still open. Or the disk recovers and OK saves: the failure was told once, and OK says
#   nothing more.
# - A full disk at the end of the session, for the settings and the calculation log:
#   standard error tells of each failure once, in words true as the program ends (the
#   changes are lost; the log's temporary file is kept), and the program ends all the same.
# Usage: x11_save_faults.sh PROGRAM FAULT_LIBRARY. Exit 77 (skipped) where a tool is missing.
set -uo pipefail
program=$1
fault=$2

. "$(dirname "$0")/xvfb.sh"
need Xvfb openbox xdotool xprop xwininfo
start_work
export SDL_AUDIODRIVER=dummy
# The helper library comes before a sanitizer's runtime in the list of preloaded ones.
export ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
start_xvfb 1024x768x24
start_desktop
shot="$work/shot.png"

step=start
fail() { echo "FAIL ($step): $*"; cat "$work/program.err" 2>/dev/null; exit 1; }
ended() { ! alive "$prog"; }
window_of() {
  local id
  for id in $(xdotool search --name "$1" 2>/dev/null); do
    xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -q " = $prog\$" && viewable "$id" && { echo "$id"; return; }
  done
}
# Starts the program (start_program's arguments) and waits until its start is over and
# the main window has the keyboard; sets main.
start_and_settle() {
  start_program "$@"
  start_and_settle_started
}
# The same for a program started already.
start_and_settle_started() {
  main=
  poll_limit=$start_limit
  poll eval 'main=$(window_of "^Orvel Calculator v2.0$"); [ -n "$main" ] || ended' ||
    fail "no main window"
  alive "$prog" || fail "the program ended"
  poll_limit=$wait_limit
  # The start is over (the splash gone, the windows shown) once the menu bar shows.
  poll eval '[ -n "$(window_of "^Menu bar of Orvel Calculator$")" ]' || fail "the menu bar did not show"
  poll holds_keyboard "$main" || fail "the main window did not take the keyboard"
}
end_program() {
  kill -TERM "$prog"
  poll ended || fail "the program did not end"
  wait "$prog" || fail "the program ended with status $?"
}

# The start tells of the settings file in the system's message box before it goes on:
# waits for the box and answers it.
answer_start_box() {
  box=
  poll_limit=$start_limit
  poll eval 'box=$(window_of "^Orvel Calculator$"); [ -n "$box" ] || ended' ||
    fail "no message box told of the settings file"
  alive "$prog" || fail "the program ended"
  poll_limit=$wait_limit
  poll eval '[ "$(xdotool getactivewindow 2>/dev/null)" = "$box" ]' || fail "the message box is not the active window"
  # Pressed as a keyboard presses it (to the window holding the focus): xdotool sends a key
  # meant for a named window that has lost the focus as an event to that window, so once
  # the box has gone at the press, the release goes nowhere and the server repeats a held
  # Return into whatever comes next (the next start's box closed before it was seen).
  xdotool key Return
}

# The two large files: 9 MiB of comments; exactly 8 MiB of valid keys, the last one long.
large_settings() {
  if [ "$1" = over ]; then
    printf '[General]\r\nDigitGrouping=1\r\n'
    head -c $((9 << 20)) /dev/zero | tr '\0' 'x' | fold -w 1000 | sed 's/^/;/;s/$/\r/'
  else
    local head=$'[General]\r\nDigitGrouping=1\r\nNote='
    printf '%s' "$head"
    head -c $(((8 << 20) - ${#head} - 2)) /dev/zero | tr '\0' 'x'
    printf '\r\n'
  fi
}
home="$work/home"
mkdir -p "$home"
for large in over at; do
  step="settings file $large 8 MiB"
  rm -f "$home"/*.ini "$home"/*.txt
  large_settings "$large" >"$home/OrvelCalc.ini"
  size=$(stat -c %s "$home/OrvelCalc.ini")
  [ "$large" = over ] || [ "$size" = $((8 << 20)) ] || fail "the test's file is $size bytes"
  start_program
  answer_start_box
  start_and_settle_started
  case $large in
    over) said="OrvelCalc.ini is larger than 8 MiB and cannot be read" ;;
    at) said="OrvelCalc.ini is so close to the largest settings file read (8 MiB)" ;;
  esac
  grep -q "$said" "$work/program.err" ||
    fail "standard error does not say why the settings file is set aside: $(cat "$work/program.err")"
  kept=$(ls "$home"/"OrvelCalc.ini too large "*.txt 2>/dev/null | head -1)
  [ -n "$kept" ] || fail "the large settings file was not kept aside: $(ls "$home")"
  [ "$(stat -c %s "$kept")" = "$size" ] || fail "the kept file is not the whole settings file"
  end_program
  grep -q $'^DigitGrouping=0\r$' "$home/OrvelCalc.ini" || fail "the run's settings were not saved anew"
  [ "$(stat -c %s "$home/OrvelCalc.ini")" -lt 10000 ] || fail "the new settings file is not the run's own"
  grep -q "settings could not be saved\|cannot be saved\|File too large" "$work/program.err" &&
    fail "a save failed: $(cat "$work/program.err")"
  mark
done

for unreadable in loop EACCES EIO; do
  step="settings file that cannot be read ($unreadable)"
  rm -rf "$home"/OrvelCalc.ini* "$home/l2" "$home"/*.txt
  case $unreadable in
    loop)
      ln -s l2 "$home/OrvelCalc.ini"
      ln -s OrvelCalc.ini "$home/l2"
      said="Too many levels of symbolic links"
      start_program
      ;;
    *)
      printf '[General]\r\nDigitGrouping=1\r\n' >"$home/OrvelCalc.ini"
      cp "$home/OrvelCalc.ini" "$work/settings-before"
      touch "$work/unreadable"
      if [ "$unreadable" = EACCES ]; then error=13 said="Permission denied"; else error=5 said="Input/output error"; fi
      start_program LD_PRELOAD="$fault" SAVE_UNREADABLE_NAME=OrvelCalc.ini SAVE_UNREADABLE_ERRNO=$error \
        SAVE_FAULT_WHILE="$work/unreadable"
      ;;
  esac
  answer_start_box
  # From here on the disk reads the settings file again.
  rm -f "$work/unreadable"
  start_and_settle_started
  grep -qF "OrvelCalc.ini cannot be read ($said); it is kept as \"OrvelCalc.ini unreadable " "$work/program.err" ||
    fail "standard error does not say why the settings file is set aside: $(cat "$work/program.err")"
  kept=$(ls -d "$home"/"OrvelCalc.ini unreadable "* 2>/dev/null | head -1)
  [ -n "$kept" ] || fail "the settings file was not kept aside: $(ls "$home")"
  if [ "$unreadable" = loop ]; then
    [ "$(readlink "$kept")" = l2 ] || fail "the link was not kept as it was"
  else
    cmp -s "$kept" "$work/settings-before" || fail "the kept file is not the settings file as it was"
  fi
  end_program
  [ -f "$home/OrvelCalc.ini" ] && [ ! -L "$home/OrvelCalc.ini" ] || fail "no regular settings file was saved"
  grep -q $'^DigitGrouping=0\r$' "$home/OrvelCalc.ini" || fail "the run's settings were not saved anew"
  grep -q "settings could not be saved\|cannot be saved" "$work/program.err" &&
    fail "a save failed: $(cat "$work/program.err")"
  mark
done

# The options window (Ctrl+O), General page: the box "Always on Top" at 40, 80 (20 high),
# OK at 208, 240 and Apply at 368, 240 (73 by 25), from the window's corner. Opens it and
# applies Always on Top on a full disk: a box tells of the failure; sets options, ox, oy.
open_options_and_fail_apply() {
  xdotool key ctrl+o
  options=
  poll eval 'options=$(window_of "^Options$"); [ -n "$options" ] && holds_keyboard "$options"' ||
    fail "the options window did not open with the keyboard"
  settled "$options" || fail "the options window did not settle"
  read -r ox oy _ _ < <(geometry "$options")
  touch "$work/disk-full"
  xdotool mousemove $((ox + 50)) $((oy + 90)) click 1 sleep 0.2 mousemove $((ox + 404)) $((oy + 252)) click 1
  box=
  poll eval 'box=$(window_of "^Orvel Calculator$"); [ -n "$box" ]' || fail "no message box told of the failed save"
  grep -q "The settings could not be saved in .*OrvelCalc.ini (No space left on device)" "$work/program.err" ||
    fail "standard error does not tell of the failed save"
  grep -qs $'^AlwaysOnTop=1\r$' "$home/OrvelCalc.ini" && fail "the save went through the full disk"
  poll eval '[ "$(xdotool getactivewindow 2>/dev/null)" = "$box" ]' || fail "the message box is not the active window"
  xdotool key Return
  poll eval '[ -z "$(window_of "^Orvel Calculator$")" ]' || fail "the message box did not close"
  rm "$work/disk-full"
}

step="full disk on Apply"
rm -f "$home"/*.ini "$home"/*.txt
start_and_settle LD_PRELOAD="$fault" SAVE_FAULT_NAME=OrvelCalc.ini SAVE_FAULT_WHILE="$work/disk-full"
open_options_and_fail_apply
# The session ends with the options window still open: the change is written at the exit.
viewable "$options" || fail "the options window closed"
end_program
grep -q $'^AlwaysOnTop=1\r$' "$home/OrvelCalc.ini" || fail "the applied change was lost: $(cat "$home/OrvelCalc.ini")"
mark

step="failed Apply, then OK"
rm -f "$home"/*.ini "$home"/*.txt
start_and_settle LD_PRELOAD="$fault" SAVE_FAULT_NAME=OrvelCalc.ini SAVE_FAULT_WHILE="$work/disk-full"
open_options_and_fail_apply
# The disk took the save again: OK saves, and closes the window without a word (a box
# would hold the window open).
xdotool mousemove $((ox + 244)) $((oy + 252)) click 1
poll eval '[ -z "$(window_of "^Options$")" ] || [ -n "$(window_of "^Orvel Calculator$")" ]' ||
  fail "the options window did not close on OK"
[ -z "$(window_of "^Orvel Calculator$")" ] || fail "a second box told of the save OK made: $(cat "$work/program.err")"
grep -q $'^AlwaysOnTop=1\r$' "$home/OrvelCalc.ini" || fail "OK did not save the change: $(cat "$home/OrvelCalc.ini")"
[ "$(grep -c "could not be saved" "$work/program.err")" = 1 ] ||
  fail "standard error does not tell of the failure once: $(cat "$work/program.err")"
end_program
mark

step="full disk at the end of the session"
rm -f "$home"/*.ini "$home"/*.txt
printf '[Log]\r\nEnabled=1\r\n' >"$home/OrvelCalc.ini"
start_and_settle LD_PRELOAD="$fault" SAVE_FAULT_NAME=OrvelCalc.ini:log.txt SAVE_FAULT_WHILE="$work/disk-full"
# Typed again until all four keys arrived in order.
typed() {
  xdotool type --delay 30 "7+8="
  local _
  for _ in {1..20}; do
    [[ "$(awk '/^WM_CHAR/{printf "%s ", $2}' "$work/input.log")" == *"55 43 56 61 " ]] && return 0
    nap 0.05
  done
  return 1
}
poll typed || fail "the typed keys did not reach the main window"
touch "$work/disk-full"
end_program
log_said="the calculation log could not be saved in $home/log.txt (No space left on device): this session's log is kept in $home/TempLog_[0-9]*.txt, which the next start keeps as \"log unsaved <date>.txt\"."
settings_said="The settings could not be saved in $home/OrvelCalc.ini (No space left on device). The changes made since the last save are lost."
[ "$(grep -c "$log_said" "$work/program.err")" = 1 ] ||
  fail "standard error does not tell of the failed log save once: $(cat "$work/program.err")"
[ "$(grep -cF "$settings_said" "$work/program.err")" = 1 ] ||
  fail "standard error does not tell of the failed settings save once"
grep -q "when the program ends" "$work/program.err" && fail "standard error speaks of a later end"
ls "$home"/TempLog_*.txt >/dev/null 2>&1 || fail "the log's temporary file is gone"
mark
echo "PASS"
