#!/usr/bin/env bash
# The autostart value (registry.ini in the program folder) and its log-on entry
# (<config>/autostart/orvelcalc-orvel-calculator.desktop) change together. A run killed
# (SIGKILL) while Apply changes them, on a slow disk (every rename onto either waits), may
# leave them apart; the next start brings the entry back in line with the value and
# removes the new files a write left behind. Ten kills at different moments.
# Usage: autostart_killed.sh DRIVER SAVE_FAULT_LIBRARY
set -uo pipefail
driver=$1
slow=$2
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# The helper library comes before a sanitizer's runtime in the list of preloaded ones.
export ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
round=
fail() { echo "FAIL (round $round): $*"; cat "$work/err" 2>/dev/null; exit 1; }

home="$work/home"
config="$work/config"
store="$home/registry.ini"
entry="$config/autostart/orvelcalc-orvel-calculator.desktop"
mkdir -p "$home" "$config"

# Opens the options window and turns autostart on and off by Apply, again and again,
# until it is killed.
{
  printf 'start\ncall frmMain.ucAlphaMenuBar1_MenuItemClick 2 6\nwait 600\n'
  for ((i = 0; i < 200; i++)); do
    printf 'click-on frmOptions.cAlphaCheckBoxStartup\nclick-on frmOptions.cmd_ButtonApply\n'
  done
  printf 'quit\n'
} >"$work/toggle"
printf 'start\nquit\n' >"$work/start"

value_stored() { grep -q '^Orvel Calculator=' "$store" 2>/dev/null; }
apart=0
for round in 1 2 3 4 5 6 7 8 9 10; do
  LD_PRELOAD="$slow" SAVE_FAULT_NAME="registry.ini:orvelcalc-orvel-calculator.desktop" \
    SAVE_DELAY_MS=150 XDG_CONFIG_HOME="$config" ORVELCALC_HOME="$home" \
    "$driver" "$work/toggle" >"$work/out" 2>"$work/err" &
  pid=$!
  # Once the first change is under way, a moment later that differs from round to round.
  for ((i = 0; i < 1200; i++)); do
    [ -e "$store" ] || [ -e "$entry" ] || compgen -G "$home/.registry.ini.*" >/dev/null && break
    kill -0 "$pid" 2>/dev/null || fail "the run ended before it was killed"
    sleep 0.1
  done
  sleep "0.$((RANDOM % 10))$((RANDOM % 10))"
  kill -9 "$pid"
  wait "$pid" 2>/dev/null
  pid=
  if value_stored; then [ -e "$entry" ] || apart=$((apart + 1)); else [ -e "$entry" ] && apart=$((apart + 1)); fi

  XDG_CONFIG_HOME="$config" ORVELCALC_HOME="$home" timeout 120 "$driver" "$work/start" \
    >"$work/out" 2>"$work/err" || fail "the next start ended with status $?"
  if value_stored; then
    [ -e "$entry" ] || fail "the value is stored, the log-on entry is missing"
    grep -q '^Exec=.*"-tray"$' "$entry" || fail "the entry does not start the program: $(cat "$entry")"
  else
    [ -e "$entry" ] && fail "the log-on entry is there without the value"
  fi
  leftovers=$(find "$home" "$config" -name '.registry.ini.*' -o -name '.orvelcalc-*.desktop.*')
  [ -z "$leftovers" ] || fail "left behind: $leftovers"
done
echo "ok: 10 kills, the value and the entry together after every next start ($apart left apart by a kill)"
