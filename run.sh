#!/usr/bin/env bash
# Installs what is missing, builds the calculator and starts it on the user's display.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target orvelcalc >/dev/null
exec ./build/src/orvelcalc "$@"
