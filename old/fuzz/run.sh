#!/usr/bin/env bash
# Fuzzes the libFuzzer harnesses under AddressSanitizer and UndefinedBehaviorSanitizer.
#
#   fuzz/run.sh [-j JOBS] [SECONDS] [NAME...]
#
# Each harness fuzz/NAME.cpp (all of them, or the ones named) runs for SECONDS (default
# 600) at low priority, starting from its corpus fuzz/corpus/NAME/. Afterwards the inputs
# it found that add coverage are merged into that folder (only those: the merge keeps
# the corpus minimal, and the files already there stay as they are). An input that
# crashes, leaks, hangs or runs out of memory is kept there as found-KIND-HASH, so that
# the corpus replay test (ctest -R fuzz_replay_NAME) fails until the fault is mended;
# give it a name that says what it holds when you mend it. Inputs that ran slowly are
# listed but not kept.
#
# The corpora replay as ordinary tests, so the merge leaves out inputs that are costly
# without failing: any that takes more than FUZZ_MERGE_TIMEOUT seconds (default 2) or
# asks for more than FUZZ_MERGE_MALLOC_MB in one allocation (default 64), such as a
# small picture file that validly claims a picture of the largest size.
#
# JOBS (or FUZZ_JOBS) harnesses run at once, one process each (default 1). Other
# settings: FUZZ_BUILD_JOBS compile jobs (default: the number of processors),
# FUZZ_TIMEOUT seconds one input may take (default 25), FUZZ_RSS_LIMIT_MB memory one
# harness may use (default 2048).
#
# Installs what is missing first (the project's packages, clang and its libFuzzer
# runtime) and builds in build-fuzz/; the runs' logs stay in build-fuzz/fuzz-runs/NAME/.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  sed -n '4p' "$0" | sed 's/^#  */usage: /' >&2
  exit 2
}

jobs=${FUZZ_JOBS:-1}
seconds=600
names=()
while [ $# -gt 0 ]; do
  case "$1" in
    -j) [ $# -ge 2 ] || usage; jobs=$2; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
    -h|--help) usage ;;
    -*) usage ;;
    *[!0-9]*) names+=("$1"); shift ;;
    *) seconds=$1; shift ;;
  esac
done
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] && [ "$seconds" -gt 0 ] || usage
build_jobs=${FUZZ_BUILD_JOBS:-$(nproc)}
timeout=${FUZZ_TIMEOUT:-25}
rss_limit=${FUZZ_RSS_LIMIT_MB:-2048}
merge_timeout=${FUZZ_MERGE_TIMEOUT:-2}
merge_malloc=${FUZZ_MERGE_MALLOC_MB:-64}

# ---- The harnesses ----
all=()
for f in fuzz/*.cpp; do
  n=$(basename "$f" .cpp)
  [ "$n" = replay_main ] || all+=("$n")
done
if [ ${#names[@]} -eq 0 ]; then
  names=("${all[@]}")
else
  for n in "${names[@]}"; do
    [ -f "fuzz/$n.cpp" ] && [ "$n" != replay_main ] || { echo "no harness fuzz/$n.cpp" >&2; exit 2; }
  done
fi

# ---- What the build needs ----
./scripts/install-deps.sh
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
apt_install() {
  echo "Installing: $*"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "$@" >/dev/null
}
command -v clang >/dev/null && command -v clang++ >/dev/null || apt_install clang
# libFuzzer comes with clang's runtime libraries, a package of its own on Debian.
links_fuzzer() {
  local dir
  dir=$(mktemp -d)
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
    > "$dir/probe.cpp"
  clang++ -fsanitize=fuzzer,address,undefined "$dir/probe.cpp" -o "$dir/probe" >/dev/null 2>&1
  local status=$?
  rm -rf "$dir"
  return $status
}
if ! links_fuzzer; then
  major=$(clang++ -dumpversion | cut -d. -f1)
  apt_install "libclang-rt-$major-dev" || apt_install libclang-rt-dev
  links_fuzzer || { echo "clang cannot link libFuzzer programs" >&2; exit 1; }
fi
symbolizer=$(command -v llvm-symbolizer || ls /usr/lib/llvm-*/bin/llvm-symbolizer 2>/dev/null | tail -1 || true)

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEL_FUZZ=ON -DORVEL_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
targets=()
for n in "${names[@]}"; do targets+=("fuzz_$n"); done
echo "Building ${#targets[@]} harnesses in build-fuzz/ ..."
nice cmake --build build-fuzz -j "$build_jobs" --target "${targets[@]}" >build-fuzz/fuzz-build.log 2>&1 || {
  tail -30 build-fuzz/fuzz-build.log >&2
  exit 1
}

# ---- Runs ----
# Leak checks need ptrace-like access that some containers deny; without it LeakSanitizer
# fails every run, so leaks are then not looked for (and the summary says so).
leaks=1
probe_out=$(mktemp -d)
if ! ASAN_OPTIONS=detect_leaks=1 "build-fuzz/fuzz/fuzz_${names[0]}" -runs=1 "$probe_out" \
     >"$probe_out.log" 2>&1 && grep -q "LeakSanitizer has encountered a fatal error" "$probe_out.log"; then
  leaks=0
fi
rm -rf "$probe_out" "$probe_out.log"
export ASAN_OPTIONS="detect_leaks=$leaks:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"
[ -z "$symbolizer" ] || export ASAN_SYMBOLIZER_PATH="$symbolizer"

runs=build-fuzz/fuzz-runs
mkdir -p "$runs"
# Harnesses that write files (the language and settings files) write them below TMPDIR;
# in memory where possible, since every settings write is flushed to disk.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  TMPDIR=$(mktemp -d /dev/shm/orvel-fuzz.XXXXXX)
  export TMPDIR
  trap 'rm -rf "$TMPDIR"' EXIT
fi

# Fuzzes one harness, merges what it found and keeps what failed; writes a summary line.
fuzz_one() {
  local name=$1
  local bin="build-fuzz/fuzz/fuzz_$name" work="$runs/$name" corpus="fuzz/corpus/$name"
  rm -rf "$work"
  mkdir -p "$work/new" "$work/found" "$corpus"
  local files_before
  files_before=$(find "$corpus" -type f | wc -l)
  # New inputs go to the first folder; the corpus is only read.
  nice -n 10 "$bin" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb="$rss_limit" \
    -artifact_prefix="$work/found/" -print_final_stats=1 "$work/new" "$corpus" >"$work/fuzz.log" 2>&1 || true
  # Inputs that fail here (too slow or too large for the corpus) are left out.
  nice -n 10 "$bin" -merge=1 -timeout="$merge_timeout" -rss_limit_mb="$rss_limit" \
    -malloc_limit_mb="$merge_malloc" -artifact_prefix="$work/merge-" "$corpus" "$work/new" \
    >"$work/merge.log" 2>&1 || true
  local found=0 slow=0 f base kind
  for f in "$work"/found/*; do
    [ -f "$f" ] || continue
    base=$(basename "$f")
    kind=${base%%-*}
    if [ "$kind" = slow ]; then
      slow=$((slow + 1))
      continue
    fi
    cp "$f" "$corpus/found-$kind-$(sha1sum "$f" | cut -c1-12)"
    found=$((found + 1))
  done
  local execs cov
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/fuzz.log" | grep -o '[0-9]*$' || true)
  cov=$(grep -o 'cov: [0-9]*' "$work/fuzz.log" | tail -1 | grep -o '[0-9]*$' || true)
  printf '%-12s %6ss %12s runs %6s edges %4d inputs added, corpus %8d bytes %s\n' "$name" "$seconds" \
    "${execs:-?}" "${cov:-?}" $(($(find "$corpus" -type f | wc -l) - files_before)) \
    "$(find "$corpus" -type f -exec cat {} + | wc -c)" \
    "$([ $found -gt 0 ] && echo "FOUND $found (see $work/fuzz.log)")$([ $slow -gt 0 ] && echo " slow: $slow in $work/found")" \
    >"$work/summary"
}

echo "Fuzzing ${#names[@]} harnesses for $seconds s each, $jobs at once (logs in $runs/) ..."
[ "$leaks" = 1 ] || echo "LeakSanitizer cannot run here: leaks are not looked for."
running=0
for n in "${names[@]}"; do
  fuzz_one "$n" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

status=0
for n in "${names[@]}"; do
  cat "$runs/$n/summary"
  grep -q FOUND "$runs/$n/summary" && status=1
done
exit $status
