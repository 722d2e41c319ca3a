#!/usr/bin/env bash
# The folder ORVELCALC_HOME names, on an X display (a virtual one started by the script):
# one that does not exist is made, with its Skins folder, and given the shipped files (the
# languages and skins beside the build's program) as the user's program folder is; an
# existing one gets them too, and keeps the files the user put there.
# Usage: x11_program_folder.sh PROGRAM. Exit 77 (skipped) where a tool it needs is missing.
set -uo pipefail
program=$1
shipped=$(dirname "$(readlink -f "$program")")
[ -d "$shipped/Skins" ] && [ -d "$shipped/Language" ] || { echo "FAIL: no shipped files beside $program"; exit 1; }

. "$(dirname "$0")/xvfb.sh"
need Xvfb xdotool
start_work
export SDL_AUDIODRIVER=dummy
export XDG_CONFIG_HOME="$work/config"

fail() { echo "FAIL ($case): $*"; cat "$work/program.err" 2>/dev/null; exit 1; }

# Starts the program on $home, waits for its window and its unpacked skin, ends it as the
# session's end does and waits for it.
run_program() {
  ORVELCALC_HOME="$home" "$program" 2>"$work/program.err" &
  prog=$!
  pids+=($prog)
  main=
  poll_limit=$start_limit
  poll eval '{ main=$(named "^Orvel Calculator"); [ -n "$main" ] && [ -d "$home/Temp" ]; } ||
             ! kill -0 "$prog" 2>/dev/null'
  kill -0 "$prog" 2>/dev/null || fail "the program ended"
  [ -n "$main" ] || fail "no X window titled Orvel Calculator"
  poll_limit=$wait_limit
  kill -TERM "$prog"
  poll eval '! kill -0 "$prog" 2>/dev/null'
  kill -0 "$prog" 2>/dev/null && fail "the program did not end"
  wait "$prog" || fail "the program ended with status $?"
}

# Every shipped language and skin is in the program folder as shipped, except the ones
# named (the user's own).
expect_shipped() {
  local file rel
  while IFS= read -r file; do
    rel=${file#"$shipped"/}
    case " $* " in *" $rel "*) continue ;; esac
    cmp -s "$file" "$home/$rel" || fail "$rel is not installed"
  done < <(find "$shipped/Language" "$shipped/Skins" -type f)
}

start_xvfb 800x600x24

case=new
home="$work/not yet/home"
run_program
[ -d "$home/Skins" ] || fail "no Skins folder"
expect_shipped
echo "ok: $case"

case=existing
home="$work/existing"
mkdir -p "$home/Language"
lang=$(cd "$shipped" && find Language -type f | head -1)
printf 'my own language file' >"$home/$lang"
run_program
[ "$(cat "$home/$lang")" = "my own language file" ] || fail "the user's $lang was replaced"
expect_shipped "$lang"
echo "ok: $case"
