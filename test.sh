#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# In CI (CI set) the build uses AddressSanitizer and UndefinedBehaviorSanitizer.
# It says how long the build and the tests take on this machine (from the build folder's
# records of the last runs here, else a first run's figures); while the build runs it says
# every 10 s how many steps are done and about how long is left, and while the tests run,
# at least every 30 s and whenever 10 s went by without a line, how many are done, about
# how long is left and which are still running. The output ends with CTest's own summary
# and the exit status is CTest's.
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
# The tests' expected times, read before CTest's run changes its record.
costs=$(mktemp)
trap 'rm -f "$costs"' EXIT
tests_costs "$build" >"$costs"
echo "Running every test with CTest, $jobs at a time ..."
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
set +e
ctest --test-dir "$build" --output-on-failure -j "$jobs" 2>&1 | watch_tests 30 "$costs" "$jobs"
exit "${PIPESTATUS[0]}"
