#!/usr/bin/env bash
# How run.sh and test.sh notice source files added or removed (scripts/build-steps.sh),
# on a small project of their shape (CMake's globs without CONFIGURE_DEPENDS):
# - the quick look says "unchanged" while no source folder changed, and when one changed
#   without a change of the list (a file rewritten by renaming, as editors save) it says so
#   too and is quick again after;
# - a file added, removed or in a new folder is a change;
# - configure_build configures again for a file added, so that the build builds it, and
#   does not configure when nothing changed.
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
