#!/usr/bin/env bash
# Installs what is missing, builds the calculator and starts it on the user's display.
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
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target orvelcalc >/dev/null
exec ./build/src/orvelcalc "${args[@]}"
