#!/usr/bin/env bash
# The calculation log (log.txt) and the registry file (registry.ini) in the program folder,
# when they cannot be used (a virtual display with a window manager, started by the script):
# a loop of links, a folder, a file the disk refuses to open (no right to read it, or an I/O
# error: the helper library, save_fault.c, fails its opening while the test wants, since
# the tests run as root, who may read any file). Each is told once, at the start, in the
# system's message box and on standard error with its true reason; it is kept aside
# untouched ("log.txt unreadable <date>", "registry.ini not a file <date>", ...); and the
# run goes on: the log typed in this run is saved in a new, regular log.txt at the end, and
# nothing more is said then.
# Usage: x11_unusable_files.sh PROGRAM FAULT_LIBRARY. Exit 77 (skipped) where a tool is
# missing.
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

step=start
fail() { echo "FAIL ($step): $*"; cat "$work/program.err" 2>/dev/null; ls -la "$home" 2>/dev/null; exit 1; }
ended() { ! alive "$prog"; }
window_of() {
  local id
  for id in $(xdotool search --name "$1" 2>/dev/null); do
    xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -q " = $prog\$" && viewable "$id" && { echo "$id"; return; }
  done
}
# Waits until the start is over and the main window has the keyboard; sets main.
settle() {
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
# The start tells of the file in the system's message box before it goes on: waits for the
# box and answers it, as a keyboard does (to the window holding the focus).
answer_start_box() {
  box=
  poll_limit=$start_limit
  poll eval 'box=$(window_of "^Orvel Calculator$"); [ -n "$box" ] || ended' ||
    fail "no message box told of the file"
  alive "$prog" || fail "the program ended"
  poll_limit=$wait_limit
  poll eval '[ "$(xdotool getactivewindow 2>/dev/null)" = "$box" ]' || fail "the message box is not the active window"
  xdotool key Return
}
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

home="$work/home"
shot="$work/shot.png"
mkdir -p "$home"
# Each file with each way of being unusable: what the words say, and the kept name.
for file in log.txt registry.ini; do
  for unusable in loop folder EACCES EIO; do
    step="$file: $unusable"
    rm -rf "${home:?}"/* "$work/unreadable" "$work/before"
    # Logging on, so that the run has a log to save.
    printf '[Log]\r\nEnabled=1\r\n' >"$home/OrvelCalc.ini"
    preload=()
    case $unusable in
      loop)
        ln -s l2 "$home/$file"
        ln -s "$file" "$home/l2"
        why="cannot be read (Too many levels of symbolic links)" kept="$file unreadable "
        ;;
      folder)
        mkdir "$home/$file"
        echo "the folder's own" >"$home/$file/inside.txt"
        why="is a folder, not a file" kept="$file not a file "
        ;;
      *)
        printf 'the file'"'"'s own\r\n' >"$home/$file"
        cp "$home/$file" "$work/before"
        touch "$work/unreadable"
        if [ "$unusable" = EACCES ]; then error=13 said="Permission denied"; else error=5 said="Input/output error"; fi
        why="cannot be read ($said)" kept="$file unreadable "
        preload=(LD_PRELOAD="$fault" SAVE_UNREADABLE_NAME="$file" SAVE_UNREADABLE_ERRNO=$error
          SAVE_FAULT_WHILE="$work/unreadable")
        ;;
    esac
    start_program "${preload[@]}"
    answer_start_box
    # From here on the disk reads the file again.
    rm -f "$work/unreadable"
    settle
    told="$home/$file $why; it is kept as \"$kept"
    [ "$(grep -cF "$told" "$work/program.err")" = 1 ] ||
      fail "standard error does not tell once why $file is set aside: $(cat "$work/program.err")"
    keptpath=$(ls -d "$home/$kept"* 2>/dev/null | head -1)
    [ -n "$keptpath" ] || fail "$file was not kept aside"
    case $unusable in
      loop) [ "$(readlink "$keptpath")" = l2 ] || fail "the link was not kept as it was" ;;
      folder) [ "$(cat "$keptpath/inside.txt")" = "the folder's own" ] || fail "the folder was not kept whole" ;;
      *) cmp -s "$keptpath" "$work/before" || fail "the kept file is not $file as it was" ;;
    esac
    poll typed || fail "the typed keys did not reach the main window"
    kill -TERM "$prog"
    poll ended || fail "the program did not end"
    wait "$prog" || fail "the program ended with status $?"
    [ -f "$home/log.txt" ] && [ ! -L "$home/log.txt" ] || fail "no regular log.txt was saved"
    [ "$(cat "$home/log.txt")" = "7+8=15" ] || fail "the run's log was not saved anew: $(cat "$home/log.txt")"
    grep -q "could not be saved\|could not be loaded\|cannot be saved" "$work/program.err" &&
      fail "a save or a load failed: $(cat "$work/program.err")"
    [ "$(grep -c "cannot be read\|not a file" "$work/program.err")" = 1 ] ||
      fail "the file was told of more than once: $(cat "$work/program.err")"
    # The kept file is left as it was: a later start does not take it up again.
    [ -e "$keptpath" ] || [ -L "$keptpath" ] || fail "the kept $file went"
    mark
  done
done
echo "PASS"
