#!/usr/bin/env bash
# Runs the display tests (CTest label `display`) ROUNDS times in a row while the machine is
# kept busy, and prints each round's time, failures and skips. A display test must pass
# or fail by the program, never by the machine's load: after a change to the desktop code
# (src/platform/present, the display tests), every round should come out clean.
#
# Usage: scripts/soak.sh [--build DIR] [--load spin|suite|none] [--jobs N] ROUNDS
#   --build DIR   the build folder whose display tests run (default: build, the one
#                 ./test.sh makes; build-ci for the sanitizer build)
#   --load spin   (default) one busy process per processor for the whole soak
#   --load suite  the build's other tests (label `quick`) run again and again beside it
#   --load none   no extra load
#   --jobs N      display tests at once (default: the number of processors)
# Exit status 0 when every round passed with no test skipped, 1 otherwise.
set -uo pipefail
cd "$(dirname "$0")/.."
build=build
load=spin
jobs=$(nproc)
while [ $# -gt 1 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --load) load=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    *) break ;;
  esac
done
rounds=${1:-}
if ! [[ "$rounds" =~ ^[1-9][0-9]*$ ]]; then
  sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
[ -f "$build/CTestTestfile.cmake" ] || { echo "no build in $build: run ./test.sh first"; exit 2; }

# Each round's CTest output stays in the build folder for a look afterwards.
logs="$build/soak"
rm -rf "$logs"
mkdir -p "$logs"
loaders=()
stop_load() {
  for p in "${loaders[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
}
trap stop_load EXIT
case "$load" in
  spin)
    for _ in $(seq "$(nproc)"); do
      (while :; do :; done) &
      loaders+=($!)
    done
    ;;
  suite)
    (while :; do ctest --test-dir "$build" -L quick -j "$(nproc)" >/dev/null 2>&1; done) &
    loaders+=($!)
    ;;
  none) ;;
  *) echo "unknown load $load"; exit 2 ;;
esac

echo "Soaking the display tests of $build: $rounds rounds, $jobs at once, load: $load"
bad=0
for round in $(seq "$rounds"); do
  log="$logs/round-$round.log"
  start=$SECONDS
  ctest --test-dir "$build" -L display -j "$jobs" --output-on-failure >"$log" 2>&1
  took=$((SECONDS - start))
  failed=$(grep -E '\*\*\*(Failed|Timeout|Exception)|Not Run' "$log" | sed -E 's/.*Test +#[0-9]+: ([^ ]+).*/\1/' | tr '\n' ' ')
  skipped=$(grep -E '\*\*\*Skipped' "$log" | sed -E 's/.*Test +#[0-9]+: ([^ ]+).*/\1/' | tr '\n' ' ')
  ran=$(grep -cE 'Test +#[0-9]+: ' "$log")
  echo "round $round: ${took} s, $ran tests, load $(cut -d' ' -f1 /proc/loadavg), failed: ${failed:-none}, skipped: ${skipped:-none}"
  if [ -n "$failed" ] || [ -n "$skipped" ] || [ "$ran" = 0 ]; then
    bad=$((bad + 1))
    # What the failing tests printed, for the record.
    grep -E -A30 '\*\*\*(Failed|Timeout|Exception)' "$log" | grep -E '^(FAIL|SKIP|\[  FAILED|.*Failure)' | head -20 | sed 's/^/    /'
  fi
done
echo "$((rounds - bad)) of $rounds rounds clean (each round's output: $logs)"
[ "$bad" = 0 ]
