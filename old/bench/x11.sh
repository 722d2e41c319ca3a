#!/usr/bin/env bash
# The x11 presenter on a virtual X display with a window manager and a compositing
# manager: time from start to the first window on the screen, processor time over idle
# seconds, and the delivery of a 400 x 300 window's fade-in.
# Usage: bench/x11.sh [BUILD] (default build-bench, made by bench/run.sh; build/ works).
# BENCH_X11_RUNS=N starts the program N times and reports each start (default 1); the
# idle time is taken on the last start, over BENCH_X11_IDLE_SECONDS (default 10).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
program=$build/src/orvelcalc
idle_seconds=${BENCH_X11_IDLE_SECONDS:-10}
runs=${BENCH_X11_RUNS:-1}
work=$(mktemp -d)
pids=()
prog=
cleanup() {
  [ -n "$prog" ] && kill "$prog" 2>/dev/null
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
skip() { echo "cannot measure: $*"; exit 1; }
. tests/smoke/xvfb.sh
. bench/program_start.sh
start_xvfb 90 129 1280x1024x24
HOME=$work openbox >/dev/null 2>&1 &
pids+=($!)
sleep 0.5
xcompmgr >/dev/null 2>&1 &
pids+=($!)
sleep 0.5
for run in $(seq "$runs"); do
  rm -rf "$work/home"
  mkdir -p "$work/home"
  ORVELCALC_HOME=$work/home ORVELCALC_REPORT_FIRST_FRAME=1 SDL_AUDIODRIVER=dummy "$program" \
    2>"$work/err" &
  prog=$!
  wait_first_frame "$work/err"
  if [ "$run" = "$runs" ]; then report_idle_cpu "$prog" "$idle_seconds"; fi
  kill "$prog"
  wait "$prog" 2>/dev/null || true
  prog=
done
if [ -x "$build/bench/bench_x11_fade" ]; then
  "$build/bench/bench_x11_fade"
fi
