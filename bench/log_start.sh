#!/usr/bin/env bash
# Start-up of the whole program on the headless presenter with a long calculation log:
# the driver's `start` on a program folder whose log.txt is empty, 10 MB and 100 MB long
# (calculations joined by CR LF), each the best wall time of several runs and the peak
# memory, and what the long logs add against the empty one, all in one run. With QUIT
# set, the exit (which saves the log) is measured too. Then, in the same run, what one
# calculation costs beside each log with the log window shown: the start followed by
# CALCS calculations (default 40) against the start alone, each the best of the runs,
# the difference divided by CALCS, and the peak memory with the calculations.
# Usage: bench/log_start.sh [DRIVER] (default build/src/orvelcalc-driver).
set -euo pipefail
driver=${1:-build/src/orvelcalc-driver}
runs=${BENCH_LOG_RUNS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -n "${QUIT:-}" ]; then
  printf 'start\nquit\n' >"$work/script"
else
  printf 'start\n' >"$work/script"
fi

# A log of about MEGABYTES megabytes in FOLDER/log.txt, without a line break at its end.
make_log() {
  local folder=$1 megabytes=$2
  mkdir -p "$folder"
  awk -v bytes=$((megabytes * 1000000)) 'BEGIN {
    ORS = "";
    for (n = 0; size < bytes; n++) {
      a = (n * 7919) % 1000003; b = n % 9973;
      line = (n % 50 == 49) ? "-----------------------------------------------" \
                            : a "*" b "=" a * b;
      if (n) { print "\r\n"; size += 2 }
      print line; size += length(line);
    }
  }' >"$folder/log.txt"
}

calcs=${CALCS:-40}
# The start and CALCS calculations ("7+3=" each), the log window shown.
{
  printf 'start\n'
  for _ in $(seq "$calcs"); do
    printf 'call frmMain.CalcBtnProc %s\n' 7 + 3 =
  done
} >"$work/calcs"
printf 'start\n' >"$work/start"
printf '[Log]\r\nEnabled=1\r\nVisible=1\r\n' >"$work/OrvelCalc.ini"

# Prints "SECONDS MEGABYTES": the best wall time of the runs and the largest peak memory.
# An optional second argument names another driver script.
measure() {
  local home=$1 script=${2:-$work/script} best= peak=0
  for _ in $(seq "$runs"); do
    [ -f "$home/log.saved" ] && cp "$home/log.saved" "$home/log.txt"
    local t0=$EPOCHREALTIME
    ORVELCALC_HOME=$home /usr/bin/time -f "%M" -o "$work/time" "$driver" "$script" \
      >/dev/null 2>&1
    local t1=$EPOCHREALTIME
    read -r kilobytes <"$work/time"
    seconds=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }')
    if [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=$seconds
    fi
    [ "$kilobytes" -gt "$peak" ] && peak=$kilobytes
  done
  awk -v s="$best" -v k="$peak" 'BEGIN { printf "%.4f %.1f\n", s, k / 1024 }'
}

for size in 0 10 100; do
  make_log "$work/log$size" "$size"
  cp "$work/log$size/log.txt" "$work/log$size/log.saved"
done
read -r empty_s empty_mb < <(measure "$work/log0")
echo "empty log:  ${empty_s} s, ${empty_mb} MB peak (best of $runs)"
for size in 10 100; do
  read -r s mb < <(measure "$work/log$size")
  awk -v n="$size" -v s="$s" -v mb="$mb" -v es="$empty_s" -v emb="$empty_mb" 'BEGIN {
    printf "%3d MB log: %s s, %s MB peak; adds %.2f s (%.1fx the empty start) and %.1f MB\n",
           n, s, mb, s - es, s / es, mb - emb
  }'
done

# One calculation beside each log, the log window shown.
for size in 0 10 100; do
  cp "$work/OrvelCalc.ini" "$work/log$size/OrvelCalc.ini"
done
echo "one calculation with the log window shown (start and $calcs calculations against the start alone):"
for size in 0 10 100; do
  read -r start_s _ < <(measure "$work/log$size" "$work/start")
  read -r calcs_s calcs_mb < <(measure "$work/log$size" "$work/calcs")
  awk -v n="$size" -v a="$start_s" -v b="$calcs_s" -v c="$calcs" -v mb="$calcs_mb" 'BEGIN {
    printf "%3d MB log: %.2f ms a calculation, %s MB peak\n", n, (b - a) * 1000 / c, mb
  }'
done
