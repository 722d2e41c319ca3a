#!/usr/bin/env bash
# Makes the README's pictures anew from the project's own build: the main window in the
# built-in skin, in Amber and in Graphite, and the built-in skin with the scientific
# keypad and the log window open. Each is taken on a virtual X desktop with a window
# manager and a compositing manager, as a person sees it, and cut out of the screen.
# Usage: docs/pictures/make.sh [BUILD]  (BUILD: the build folder ./test.sh made; build)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
program=$build/src/orvelcalc
export ORVEL_DISPLAY_LOOK=$build/tests/display_look
[ -x "$program" ] && [ -x "$ORVEL_DISPLAY_LOOK" ] ||
  { echo "make.sh: build the program and its tests first (./test.sh)" >&2; exit 1; }
fail() { echo "make.sh: $*" >&2; exit 1; }
. "$root/tests/smoke/xvfb.sh"
need Xvfb openbox xcompmgr xdotool xprop python3
start_work

# One picture: the desktop with SKIN ("" for the built-in skin) chosen and the settings
# lines SETTINGS (printf's escapes), after KEYS are typed (as xdotool names them), cut to
# what the program shows with a margin.
# Usage: picture FILE SKIN SETTINGS KEYS...
picture() {
  local file=$1 skin=$2 settings=$3 key
  shift 3
  fresh_desktop cm 1024x768x24
  mkdir -p "$work/home/Skins"
  [ -z "$skin" ] || cp "$build/src/Skins/$skin.ovskin" "$work/home/Skins/"
  printf "[General]\nSkinName=%s\nSubStyleName=Skin\n$settings" "${skin:-<Default>}" \
    >"$work/home/OrvelCalc.ini"
  start_program_settled
  for key in "$@"; do
    xdotool key --clearmodifiers "$key"
    nap 0.15
  done
  settled "$main" || fail "the program did not settle after the keys"
  # The fades of keys and windows end well within a second.
  nap 1
  look root-shot "$work/screen.png" || fail "no shot of the screen"
  python3 "$root/docs/pictures/png.py" crop "$work/screen.png" "$root/docs/pictures/$file"
  echo "docs/pictures/$file"
  end_desktop
}

picture main-aqua.png "" "" 1 2 ctrl+2
picture main-amber.png Amber "" 1 2 ctrl+2
picture main-graphite.png Graphite "" 1 2 ctrl+2
picture main-keypad-log.png "" "[Log]\nEnabled=1\n" ctrl+e ctrl+h 7 plus 8 Return 1 2 ctrl+2
