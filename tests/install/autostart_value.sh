#!/usr/bin/env bash
# Autostart ticked in the options window stores the executable that runs, quoted, with
# " -tray" in the emulated registry, and its desktop entry starts that file; the program
# folder (a folder of its own here) holds no executable.
# Usage: autostart_value.sh DRIVER
set -uo pipefail
driver=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; cat "$work/err" 2>/dev/null; exit 1; }

cat >"$work/script" <<'SCRIPT'
start
call frmMain.ucAlphaMenuBar1_MenuItemClick 2 6
wait 600
click-on frmOptions.cAlphaCheckBoxStartup
click-on frmOptions.cmd_ButtonOK
wait 600
call frmMain.ucAlphaMenuBar1_MenuItemClick 2 6
wait 600
get frmOptions.cAlphaCheckBoxStartup.Value
click-on frmOptions.cmd_ButtonCancel
wait 600
quit
SCRIPT

mkdir -p "$work/home" "$work/config"
XDG_CONFIG_HOME="$work/config" ORVELCALC_HOME="$work/home" timeout 120 "$driver" "$work/script" \
  >"$work/out" 2>"$work/err" || fail "the driver ended with status $?: $(cat "$work/out")"
[ "$(cat "$work/out")" = "True" ] || fail "the options window does not find autostart on: $(cat "$work/out")"
exe=$(readlink -f "$driver")
store="$work/config/orvelcalc/registry.ini"
value=$(grep -i '^Orvel Calculator=' "$store" | tr -d '\r') || fail "no autostart value in $(cat "$store")"
# A string value is stored as "1:" and its bytes, '"' and the NUL escaped as %22 and %00.
case "$value" in
  "Orvel Calculator=1:%22$exe%22 -tray%00") ;;
  *) fail "the value names another file: $value (the executable is $exe)" ;;
esac
grep -qF "Exec=\"${exe//\\/\\\\}\" \"-tray\"" "$work/config/autostart/"orvelcalc-*.desktop ||
  fail "the desktop entry does not start the executable: $(cat "$work/config/autostart/"*.desktop)"
echo "ok"
