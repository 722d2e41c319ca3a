#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# In CI (CI set) the build uses AddressSanitizer and UndefinedBehaviorSanitizer.
# Before the build it says about how long the tests take on this machine's cores, and while
# they run it names those still running every 30 s; the output ends with CTest's own
# summary and the exit status is CTest's.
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
. scripts/build-steps.sh
. scripts/test-steps.sh
configure_build "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEL_SANITIZE=$sanitize
tests_estimate "$build" "$jobs"
build_targets "$build" "the program, its tools and every test program"
echo "Running every test with CTest, $jobs at a time ..."
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
set +e
ctest --test-dir "$build" --output-on-failure -j "$jobs" 2>&1 | watch_tests 30
exit "${PIPESTATUS[0]}"
