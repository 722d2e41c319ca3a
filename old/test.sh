#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# In CI (CI set) the build uses AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

build=build
sanitize=OFF
if [ -n "${CI:-}" ]; then
  build=build-ci
  sanitize=ON
fi
jobs=$(nproc)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEL_SANITIZE=$sanitize >/dev/null
cmake --build "$build" -j "$jobs" 2>&1 | grep -Ev '^\[ *[0-9]+%\]|^-- ' || true
# Fail on a broken build (grep above hides progress lines only).
cmake --build "$build" -j "$jobs" >/dev/null
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$jobs"
