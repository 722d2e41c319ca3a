#!/usr/bin/env bash
# Start-up of the whole program on the headless presenter (virtual screen and clock):
# the wall time from launching the driver until the main window's first composed frame
# is written, over several runs, and the driver's peak memory.
# Usage: bench/startup_headless.sh [DRIVER] (default build/src/orvelcalc-driver).
set -euo pipefail
driver=${1:-build/src/orvelcalc-driver}
runs=10
shot=$(mktemp --suffix=.png)
script=$(mktemp)
trap 'rm -f "$shot" "$script"' EXIT
printf 'start\nshot %s frmMain\n' "$shot" >"$script"
best=
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$script.rss" "$driver" "$script" >/dev/null 2>&1
  end=$(date +%s%N)
  ms=$(( (end - start) / 1000000 ))
  if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
done
echo "start to first frame (headless, best of $runs): $best ms"
awk '{ printf "peak memory: %.1f MB resident\n", $1 / 1024 }' "$script.rss"
rm -f "$script.rss"
