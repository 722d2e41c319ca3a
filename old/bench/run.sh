#!/usr/bin/env bash
# Builds the benchmarks without sanitizers and runs each one.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DORVEL_SANITIZE=OFF -DORVEL_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc)" >/dev/null
for b in build-bench/bench/bench_*; do
  [ -x "$b" ] || continue
  if [ $# -eq 0 ] || [[ "$b" == *"$1"* ]]; then
    echo "== $(basename "$b")"
    "$b" --benchmark_min_time=0.2
  fi
done
