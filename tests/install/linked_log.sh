#!/usr/bin/env bash
# A log.txt that is a symbolic link (to a file in another folder, through a second link)
# stays one at the exit save, and the file it leads to gets the new log; a link to a file
# that does not exist yet gets it.
# Usage: linked_log.sh DRIVER
set -uo pipefail
driver=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
case=
fail() { echo "FAIL ($case): $*"; cat "$work/err" 2>/dev/null; exit 1; }

cat >"$work/script" <<'SCRIPT'
start
call frmMain.CalcBtnProc 7
call frmMain.CalcBtnProc +
call frmMain.CalcBtnProc 5
call frmMain.CalcBtnProc =
get frmMain.pDisplayText
quit
SCRIPT

# case | the linked file's bytes before | its bytes after the exit save
cases=(
  "text|earlier 1+1=2|earlier 1+1=2\r\n7+5=12"
  "new||7+5=12"
)
for row in "${cases[@]}"; do
  IFS='|' read -r case before after <<<"$row"
  home="$work/$case/home"
  logs="$work/$case/logs"
  mkdir -p "$home" "$logs"
  printf '[Log]\r\nEnabled=1\r\n' >"$home/OrvelCalc.ini"
  [ "$case" = new ] || printf '%s' "$before" >"$logs/calc.txt"
  ln -s calc.txt "$logs/current.txt"
  ln -s "../logs/current.txt" "$home/log.txt"
  XDG_CONFIG_HOME="$work/$case/config" ORVELCALC_HOME="$home" timeout 120 "$driver" "$work/script" \
    >"$work/out" 2>"$work/err" || fail "the driver ended with status $?: $(cat "$work/out")"
  [ "$(cat "$work/out")" = "12" ] || fail "unexpected output: $(cat "$work/out")"
  [ "$(readlink "$home/log.txt")" = "../logs/current.txt" ] || fail "log.txt is no longer the link"
  [ "$(readlink "$logs/current.txt")" = "calc.txt" ] || fail "the second link was replaced"
  [ "$(cat "$logs/calc.txt")" = "$(printf "$after")" ] ||
    fail "the linked file holds: $(cat "$logs/calc.txt")"
  [ -z "$(ls "$home" | grep -i templog)" ] || fail "a temporary log file was left: $(ls "$home")"
  echo "ok: $case"
done
