#!/usr/bin/env bash
# Installs what is missing, builds the calculator and starts it on the user's display.
# While there is something to build it says so and shows the build's progress; once the
# program is built it starts without a word.
# The program's windows are windows of the X desktop; `./run.sh --presenter=sdl` shows
# the program's own screen in one window instead (ORVELCALC_PRESENTER=sdl does too).
# Every other argument goes to the program.
set -euo pipefail
cd "$(dirname "$0")"
args=()
for a in "$@"; do
  case "$a" in
    --presenter=*) export ORVELCALC_PRESENTER="${a#--presenter=}" ;;
    *) args+=("$a") ;;
  esac
done
./scripts/install-deps.sh
. scripts/build-steps.sh
configure_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
build_targets build "the calculator" --target orvelcalc
exec ./build/src/orvelcalc "${args[@]}"
