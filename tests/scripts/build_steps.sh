#!/usr/bin/env bash
# How run.sh and test.sh notice source files added or removed (scripts/build-steps.sh),
# on a small project of their shape (CMake's globs without CONFIGURE_DEPENDS):
# - the quick look says "unchanged" while no source folder changed, and when one changed
#   without a change of the list (a file rewritten by renaming, as editors save) it says so
#   too and is quick again after;
# - a file added, removed or in a new folder is a change;
# - configure_build configures again for a file added, so that the build builds it, and
#   does not configure when nothing changed;
# - the build says its steps and a figure of its time first (from the folder's record of
#   its last builds, else a first build's), then every few seconds how many steps are
#   done and about how long is left, passes warnings through, holds Ninja's step lines
#   back, and records a build that did all its steps.
# Usage: build_steps.sh SCRIPTS_FOLDER
set -u
steps=$(cd "$1" && pwd)/build-steps.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
cd "$work" || exit 1
. "$steps"

mkdir -p src/app tests/unit tools resources/Language fuzz bench build
echo 'int main() { return 0; }' >src/app/main.cpp
echo '' >tests/unit/a.cpp
printf '%s\n' "$(source_listing)" >"build/$source_list"
# A folder's time moves on only by a later change: the list is older than what follows.
touch -d '-10 seconds' "build/$source_list"

sources_unchanged build || fail "nothing changed, yet the look says the sources changed"
# A file rewritten by renaming: its folder changed, the list did not.
echo 'int main() { return 1; }' >src/app/main.cpp.new && mv src/app/main.cpp.new src/app/main.cpp
sources_unchanged build || fail "a file rewritten by renaming counts as a change"
[ "build/$source_list" -nt src/app ] || fail "the list was not saved again after a look that found it the same"
struct_case() {
  local what=$1 change=$2 undo=$3
  touch -d '-10 seconds' "build/$source_list"
  eval "$change"
  sources_unchanged build && fail "$what is not seen"
  eval "$undo"
  touch -d '-10 seconds' "build/$source_list"
  sources_unchanged build || fail "$what undone still counts as a change"
}
struct_case "a file added" 'echo >src/app/extra.cpp' 'rm src/app/extra.cpp'
struct_case "a file removed" 'rm tests/unit/a.cpp' 'echo >tests/unit/a.cpp'
struct_case "a file in a new folder" 'mkdir -p src/new && echo >src/new/b.cpp' 'rm -r src/new'
struct_case "a new test folder" 'mkdir tests/other' 'rmdir tests/other'
struct_case "a language file added" 'echo >resources/Language/Deutsch.lng' 'rm resources/Language/Deutsch.lng'
rm "build/$source_list"
sources_unchanged build && fail "a folder without a list counts as unchanged"

# ---- What the build says -----------------------------------------------------------------
# A stand-in for Ninja's output that goes on only once the progress has said how far it
# is (its output file shows the line), so that the order never rests on timing: 30 steps,
# a warning among them.
said="$work/progress.out"
fake_ninja() {
  # Waits (20 s at most) until the progress's output has said that N steps are done.
  summarised() {
    local until=$((SECONDS + 20))
    while ! grep -q "^  $1 of 30 steps done after " "$said" && [ "$SECONDS" -lt "$until" ]; do
      sleep 0.05
    done
  }
  echo "ninja: Entering directory \`build'"
  echo "[1/30] Building CXX object a.o"
  summarised 1
  echo "src/a.cpp:3:1: warning: something to look at"
  for n in $(seq 2 29); do echo "[$n/30] Building CXX object $n.o"; done
  summarised 29
  echo "[30/30] Linking CXX executable app"
}
mkdir -p progress
: >"$said"
# The build's own pace counts at once here (its 29 steps in a second or two: less than a
# minute left).
build_pace_seconds=0
fake_ninja | build_progress "the app" 4 progress 1 >"$said"
grep -qx "Building the app: 30 steps, about a minute on 4 free cores, far longer on a busy machine (no build here has recorded this machine's pace yet)." "$said" ||
  fail "the first heading: $(head -n 1 "$said")"
grep -q '^  1 of 30 steps done after [0-9]* s$' "$said" ||
  fail "no summary after the first step (without a pace of its own yet): $(cat "$said")"
grep -q '^  29 of 30 steps done after [0-9]* s, less than a minute left$' "$said" ||
  fail "no summary with the time left after 29 steps: $(cat "$said")"
grep -qx 'src/a.cpp:3:1: warning: something to look at' "$said" || fail "the warning did not pass through"
grep -q 'Building CXX object\|Entering directory' "$said" && fail "Ninja's own step lines passed through: $(cat "$said")"
grep -q '^Built the app: 30 steps in [0-9]* s\.$' "$said" || fail "no last line: $(tail -n 1 "$said")"
[[ "$(cat progress/orvel-build-times.txt 2>/dev/null)" =~ ^30\ [0-9]+\ 4$ ]] ||
  fail "the record holds: $(cat progress/orvel-build-times.txt 2>/dev/null)"
# The next build says its figure from the record, which keeps the last five builds.
# (3 s a step: 90 s for 30, 87 for the 29 left after the first.)
printf '30 90 4\n%.0s' 1 2 3 4 5 >progress/orvel-build-times.txt
: >"$said"
build_pace_seconds=1000
fake_ninja | build_progress "the app" 4 progress 1 >"$said"
grep -qx "Building the app: 30 steps, about 2 minutes on this machine's 4 cores (from the pace of its last builds in this folder)." "$said" ||
  fail "the heading from the record: $(head -n 1 "$said")"
grep -q '^  1 of 30 steps done after [0-9]* s, about 1 min left$' "$said" ||
  fail "the first summary from the record's pace: $(cat "$said")"
[ "$(wc -l <progress/orvel-build-times.txt)" = 5 ] || fail "the record keeps $(wc -l <progress/orvel-build-times.txt) builds, not 5"
# A quiet step (a configure) is told every few seconds while it lasts; its words are kept.
# (The step goes on once the second line was said, 20 s at most.)
quiet_step() {
  local until=$((SECONDS + 20))
  echo "-- one"
  while [ "$(grep -c '^  still configuring after ' "$work/told")" -lt 2 ] && [ "$SECONDS" -lt "$until" ]; do
    sleep 0.05
  done
  printf -- "-- two"
}
: >"$work/told"
quiet_step | while_quiet "configuring" "$work/kept" 1 >"$work/told"
[ "$(grep -c '^  still configuring after [0-9]* s$' "$work/told")" = 2 ] ||
  fail "a quiet step was told: \"$(cat "$work/told")\""
[ "$(cat "$work/kept")" = "$(printf -- '-- one\n-- two')" ] || fail "the quiet step's words kept: $(cat "$work/kept")"
# Nothing to do: nothing said.
out=$(printf '%s\n' "ninja: Entering directory \`build'" "ninja: no work to do." | build_progress "the app" 4 progress 1)
[ -z "$out" ] || fail "a build with nothing to do said: $out"

# ---- The whole way, with CMake and Ninja -------------------------------------------------
if command -v cmake >/dev/null && command -v ninja >/dev/null; then
  rm -rf build
  cat >CMakeLists.txt <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(steps CXX)
file(GLOB_RECURSE srcs ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
add_executable(app ${srcs})
CMAKE
  said=$(configure_build build 2>&1) || fail "the first configure failed: $said"
  [[ "$said" == *"Configuring the build folder build"* ]] || fail "the first configure said \"$said\""
  build_targets build "the app" >/dev/null || fail "the first build failed"
  said=$(configure_build build 2>&1)
  [ -z "$said" ] || fail "nothing changed, yet: \"$said\""
  echo 'int extra() { return 2; }' >src/app/extra.cpp
  said=$(configure_build build 2>&1)
  [[ "$said" == *"(source files were added or removed)"* ]] || fail "a file added: \"$said\""
  build_targets build "the app" >/dev/null || fail "the build after a file was added failed"
  [ -n "$(find build -name 'extra.cpp.o')" ] || fail "the file added was not built"
  said=$(configure_build build 2>&1)
  [ -z "$said" ] || fail "nothing changed after the file was added, yet: \"$said\""
fi

[ "$failures" = 0 ] || exit 1
echo "PASS"
