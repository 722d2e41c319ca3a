#!/usr/bin/env bash
# The quick tests leave a person's own files alone, whatever that person exported: the
# quick label runs again with ORVELCALC_HOME, HOME, XDG_DATA_HOME, XDG_CONFIG_HOME,
# XDG_RUNTIME_DIR and TMPDIR naming folders of a person's (settings with a hot key and a
# skin, a log, the registry file, an autostart entry, the settings of the user's program
# folder) and ORVELCALC_INPUT_LOG and ORVELCALC_PRESENT_SHOT naming files there. The run
# has to pass and every one of those folders has to come out byte for byte as it was,
# with nothing added or removed.
# Usage: quick_suite_isolated.sh BUILD [JOBS]: BUILD is the build folder whose quick tests
# run, JOBS how many at once (default: the number of processors).
set -uo pipefail
build=$1
jobs=${2:-$(nproc)}
fail() { echo "FAIL: $*"; exit 1; }
# The quick label never holds this test; should it come to, it would run itself for ever.
[ -z "${ORVEL_QUICK_SUITE_ISOLATED:-}" ] || fail "the quick tests' run holds this test itself"
[ -f "$build/CTestTestfile.cmake" ] || fail "no tests in $build"
work=$(mktemp -d)
trap 'chmod -R u+rwX "$work"; rm -rf "$work"' EXIT

# ---- The person's folders ------------------------------------------------------------------
person="$work/person"
mkdir -p "$person/program" "$person/home" "$person/data/orvelcalc" "$person/config/autostart" \
  "$person/config/orvelcalc" "$person/tmp"
mkdir -m 700 "$person/runtime"
printf '[General]\nLanguage=English\nHotKey= 6&67 \nSkin=Amber\nAlwaysOnTop=1\n[Calculator]\nLeft=321\nTop=123\n' \
  >"$person/program/OrvelCalc.ini"
printf '12+30=42\n7*6=42\n' >"$person/program/log.txt"
printf '[Autostart]\nOrvel Calculator="/opt/orvelcalc/orvelcalc" -tray\n' >"$person/program/registry.ini"
printf '[General]\nLanguage=English\nSkin=Slate\n' >"$person/data/orvelcalc/OrvelCalc.ini"
printf '[Run]\nOrvel Calculator="/opt/orvelcalc/orvelcalc" -tray\n' >"$person/config/orvelcalc/registry.ini"
printf '[Desktop Entry]\nType=Application\nName=Orvel Calculator\nExec="/opt/orvelcalc/orvelcalc" -tray\n' \
  >"$person/config/autostart/orvelcalc-orvel-calculator.desktop"
printf 'export PATH\n' >"$person/home/.profile"
printf 'input of an earlier run\n' >"$person/tmp/input.log"
cp -a "$person" "$work/before"

# ---- The quick tests, in an environment that names them --------------------------------------
# CTest keeps a run's records in a Testing folder beside the tests it was pointed at: this
# run's go to a folder of its own, so that the run this test belongs to keeps its own.
mkdir "$work/suite"
echo "subdirs(\"$(cd "$build" && pwd)\")" >"$work/suite/CTestTestfile.cmake"
ORVEL_QUICK_SUITE_ISOLATED=1 ORVELCALC_HOME="$person/program" HOME="$person/home" \
  XDG_DATA_HOME="$person/data" XDG_CONFIG_HOME="$person/config" \
  XDG_RUNTIME_DIR="$person/runtime" TMPDIR="$person/tmp" \
  ORVELCALC_INPUT_LOG="$person/tmp/input.log" ORVELCALC_PRESENT_SHOT="$person/tmp/shot.png" \
  ctest --test-dir "$work/suite" -L quick -j "$jobs" --no-tests=error --output-on-failure \
  >"$work/suite.log" 2>&1
status=$?
summary=$(grep -E 'tests passed|tests failed' "$work/suite.log")
echo "the quick tests with the person's folders named: ${summary:-no summary}"

# ---- What came of it ----------------------------------------------------------------------
changed=$(diff -r --no-dereference "$work/before" "$person" 2>&1)
listing() { (cd "$1" && find . -printf '%p %y %m\n' | sort); }
modes=$(diff <(listing "$work/before") <(listing "$person"))
if [ -n "$changed$modes" ]; then
  echo "FAIL: the quick tests changed the person's folders:"
  printf '%s\n' "$changed" "$modes" | grep -v '^$' | sed "s|$work/||g" | head -40
  exit 1
fi
if [ "$status" != 0 ] || ! grep -q '100% tests passed' "$work/suite.log"; then
  echo "FAIL: the quick tests did not pass with the person's folders named (status $status):"
  # What each failed check said comes first: a test binary's later output would push it
  # out of the tail below.
  grep -B1 -A16 -E ': Failure$|^FAIL' "$work/suite.log" | head -200
  echo "..."
  grep -v ' Passed ' "$work/suite.log" | tail -150
  exit 1
fi
echo "ok: the person's folders are as they were"
