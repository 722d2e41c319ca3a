#!/usr/bin/env bash
# Autostart ticked in the options window stores the executable that runs, quoted, with
# " -tray" in the emulated registry, and its desktop entry starts that file; the program
# folder (a folder of its own here) holds no executable. A value that names the program in
# its program folder is the program's own: the options window finds autostart on and
# stores the executable's path in its place.
# Usage: autostart_value.sh DRIVER
set -uo pipefail
driver=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
case=
fail() { echo "FAIL ($case): $*"; cat "$work/err" 2>/dev/null; exit 1; }

# Ticks autostart by OK, then opens the window again.
cat >"$work/tick" <<'SCRIPT'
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
# Only opens the window and closes it again.
cat >"$work/look" <<'SCRIPT'
start
call frmMain.ucAlphaMenuBar1_MenuItemClick 2 6
wait 600
get frmOptions.cAlphaCheckBoxStartup.Value
click-on frmOptions.cmd_ButtonCancel
wait 600
quit
SCRIPT

exe=$(readlink -f "$driver")
for case in ticked program-folder; do
  home="$work/$case/home"
  config="$work/$case/config"
  store="$config/orvelcalc/registry.ini"
  mkdir -p "$home" "$config/orvelcalc"
  script="$work/tick"
  if [ "$case" = program-folder ]; then
    script="$work/look"
    printf '[HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\r\nOrvel Calculator=1:%%22%s\\%s%%22 -tray%%00\r\n' \
      "$home" "$(basename "$exe")" >"$store"
  fi
  XDG_CONFIG_HOME="$config" ORVELCALC_HOME="$home" timeout 120 "$driver" "$script" \
    >"$work/out" 2>"$work/err" || fail "the driver ended with status $?: $(cat "$work/out")"
  [ "$(cat "$work/out")" = "True" ] || fail "the options window does not find autostart on: $(cat "$work/out")"
  value=$(grep -i '^Orvel Calculator=' "$store" | tr -d '\r') || fail "no autostart value in $(cat "$store")"
  # A string value is stored as "1:" and its bytes, '"' and the NUL escaped as %22 and %00.
  [ "$value" = "Orvel Calculator=1:%22$exe%22 -tray%00" ] ||
    fail "the value names another file: $value (the executable is $exe)"
  grep -qF "Exec=\"${exe//\\/\\\\}\" \"-tray\"" "$config/autostart/"orvelcalc-*.desktop ||
    fail "the desktop entry does not start the executable: $(cat "$config/autostart/"*.desktop)"
  echo "ok: $case"
done
