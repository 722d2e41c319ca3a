#!/usr/bin/env bash
# A start of the whole program (the driver, headless) with a hostile skin archive chosen
# in its settings, against a normal start with an ordinary skin archive chosen: the
# processor time of the start and its peak memory. The hostile archives are the test
# build's samples: Bombs.ovskin (three files of 64 MiB of zeros in some 300 KB) and
# Gigabyte.ovskin (a file that declares 1 GiB) and Padded.ovskin (two pictures of the
# built-in skin cut to their header and padded with zeros to 60 MiB each, in some 200 KB),
# Wide.ovskin (every BMP picture a valid 740 x 740 32-bit one) and WideScreen.ovskin (its
# button glyphs a GIF claiming a 4095 x 4095 screen around one pixel). The start refuses
# them, or takes them within the skin's bounds; the goal is that either costs under 0.2 s
# and 10 MB more than the normal start with the shipped skin Amber (the reference; the
# test build's small Sample archive is measured too).
# Usage: bench/hostile_skin_start.sh [DRIVER] [SAMPLE_SKINS] [SHIPPED_SKINS] (default
# build/src/orvelcalc-driver, build/tests/sample-skins and build/src/Skins). BENCH_RUNS
# starts (default 5) per archive; the least processor time and the largest peak memory are
# reported, and the last start's message to the person (a box the driver reports), if any.
set -euo pipefail
driver=${1:-build/src/orvelcalc-driver}
samples=${2:-build/tests/sample-skins}
shipped=${3:-build/src/Skins}
runs=${BENCH_RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'start\nget frmMain.g_CurrentSkinStyle\nquit\n' >"$work/script"

# Prints "CPU_SECONDS PEAK_KB SKIN_IN_USE TOLD" (TOLD: whether a message box was shown) for the best of the runs with archive NAME (in
# FOLDER, by default the samples).
measure() {
  local name=$1 folder=${2:-$samples} best_cpu= peak=0 cpu rss style told
  for _ in $(seq "$runs"); do
    rm -rf "$work/home"
    mkdir -p "$work/home/Skins"
    cp "$folder/$name.ovskin" "$work/home/Skins/"
    printf '[General]\r\nSkinName=%s\r\nSubStyleName=Skin\r\n' "$name" >"$work/home/OrvelCalc.ini"
    ORVELCALC_HOME=$work/home XDG_CONFIG_HOME=$work/config \
      /usr/bin/time -f "%U %S %M" -o "$work/time" "$driver" "$work/script" >"$work/out" 2>"$work/err" || true
    read -r user sys rss <"$work/time"
    cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')
    if [ -z "$best_cpu" ] || awk -v a="$cpu" -v b="$best_cpu" 'BEGIN { exit !(a < b) }'; then
      best_cpu=$cpu
    fi
    [ "$rss" -gt "$peak" ] && peak=$rss
    # The driver prints the value got: the skin key in use.
    style=$(grep -m1 ':' "$work/out" | tr ' ' '_' || true)
    told=$(grep -q '^message box' "$work/err" && echo told || echo -)
  done
  echo "$best_cpu $peak ${style:-?} $told"
}

read -r base_cpu base_peak base_style base_told < <(measure Amber "$shipped")
printf '%-18s %9s %9s %11s %11s  %-22s %s\n' archive "cpu (s)" "+cpu (s)" "peak (MB)" "+peak (MB)" \
  "skin in use" "message box"
printf '%-18s %9s %9s %11.1f %11s  %-22s %s\n' "Amber (reference)" "$base_cpu" - \
  "$(awk -v k="$base_peak" 'BEGIN { print k / 1024 }')" - "$base_style" "$base_told"
for name in Sample Bombs Gigabyte Padded Wide WideScreen; do
  read -r cpu peak style told < <(measure "$name")
  awk -v n="$name" -v c="$cpu" -v bc="$base_cpu" -v p="$peak" -v bp="$base_peak" -v s="$style" \
    -v t="$told" 'BEGIN {
    dc = c - bc; dp = (p - bp) / 1024
    printf "%-18s %9.2f %9.2f %11.1f %11.1f  %-22s %s%s\n", n, c, dc, p / 1024, dp, s, t,
      (dc >= 0.2 || dp >= 10 ? "   OVER THE GOAL (0.2 s, 10 MB)" : "") }'
done
