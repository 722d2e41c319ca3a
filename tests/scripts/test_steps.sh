#!/usr/bin/env bash
# What test.sh says about the tests (scripts/test-steps.sh):
# - the estimate adds up the tests' times as CTest runs them (costliest first, each in the
#   first free place), from this machine's record where there is one, else their COST, and
#   says which it used;
# - the watch passes CTest's output through unchanged, names the tests still running
#   between its lines (with a short interval here), how many are done and, given the tests'
#   expected times, about how long is left, and nothing after CTest's last line, and a pipe
#   into it keeps CTest's exit status.
# Usage: test_steps.sh SCRIPTS_FOLDER
set -u
. "$1/test-steps.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# ---- The estimate ---------------------------------------------------------------------
# A test folder of four tests: three with a COST, one without (10 s).
mkdir -p "$work/build"
cat >"$work/build/CTestTestfile.cmake" <<'TESTS'
add_test(alpha "true")
set_tests_properties(alpha PROPERTIES COST 300)
add_test(beta "true")
set_tests_properties(beta PROPERTIES COST 200)
add_test(gamma "true")
set_tests_properties(gamma PROPERTIES COST 100)
add_test(delta "true")
TESTS
record="$work/build/Testing/Temporary/CTestCostData.txt"
check_estimate() {
  local jobs=$1 want=$2 got
  got=$(tests_estimate "$work/build" "$jobs")
  [[ "$got" == *"$want"* ]] || fail "$jobs at a time: \"$got\" does not say \"$want\""
}
# 300+10 | 200+100, 610 in one place, the longest alone with four.
check_estimate 2 "The 4 tests take about 5 minutes on this machine's 2 cores"
check_estimate 1 "about 10 minutes"
check_estimate 4 "about 5 minutes"
check_estimate 2 "(from the costs measured on a busy machine of 8 cores; this machine has not run them yet)"
# The record of earlier runs here counts first: 30+5 | 20+10 is 35 s, said as 40.
mkdir -p "$(dirname "$record")"
printf 'alpha 3 30\nbeta 1 20\ngamma 2 10\ndelta 1 5\n---\ngamma\n' >"$record"
check_estimate 2 "about 40 seconds"
check_estimate 2 "(from the times of the last runs on this machine)"
# Tests the record does not know count with their COST, and the basis says so.
printf 'alpha 3 30\n---\n' >"$record"
check_estimate 2 "about 3 minutes"  # 200 | 100+30+10
check_estimate 2 "the times of the last runs here for 1 of them"
[ -z "$(tests_estimate "$work/no-such-folder" 2)" ] || fail "a folder without tests gives an estimate"

# ---- The watch ------------------------------------------------------------------------
# A stand-in for CTest that goes on only once the watch has named what runs (its output
# file shows the report), so that the order never rests on timing. It ends with status 8
# (CTest's for failed tests).
out="$work/watched.out"
fake_ctest() {
  # Waits (20 s at most) until the watch's output holds a report after the line that
  # matches PATTERN.
  reported() {
    local until=$((SECONDS + 20))
    until sed -n "/$1/,\$p" "$out" | grep -q '^Still running after ' || [ "$SECONDS" -ge "$until" ]; do
      sleep 0.05
    done
  }
  echo "Test project /somewhere"
  # Both in one write, as CTest starts tests side by side: the watch reads them together.
  printf '%s\n' "    Start  1: alpha" "    Start  2: beta"
  reported 'Start  2: beta'
  echo "1/2 Test  #1: alpha ............................   Passed    2.01 sec"
  reported 'Test  #1: alpha'
  echo "2/2 Test  #2: beta .............................***Failed    3.02 sec"
  echo
  echo "50% tests passed, 1 tests failed out of 2"
  printf 'Total Test time (real) =   3.05 sec'  # no line end after the last line
  return 8
}
: >"$out"
fake_ctest | watch_tests 1 >"$out"
status=${PIPESTATUS[0]}
[ "$status" = 8 ] || fail "the pipe's status is $status, not CTest's 8"
expected="$work/expected.out"
fake_ctest_lines() {
  printf '%s\n' "Test project /somewhere" "    Start  1: alpha" "    Start  2: beta" \
    "1/2 Test  #1: alpha ............................   Passed    2.01 sec" \
    "2/2 Test  #2: beta .............................***Failed    3.02 sec" "" \
    "50% tests passed, 1 tests failed out of 2"
  printf 'Total Test time (real) =   3.05 sec'
}
fake_ctest_lines >"$expected"
# (grep ends the last line; the output itself does not, as CTest's does not.)
passed=$(diff <(grep -v '^Still running after ' "$out") <(cat "$expected"; echo)) ||
  fail "CTest's output did not pass through unchanged: $passed"
last="Total Test time (real) =   3.05 sec"
[ "$(tail -c ${#last} "$out")" = "$last" ] || fail "the output does not end with CTest's last line: $(tail -n 2 "$out")"
# The first report names both tests, the first after alpha's end only beta; none after beta.
first=$(grep -m1 '^Still running after ' "$out")
[[ "$first" =~ ^Still\ running\ after\ [0-9]+\ s:\ alpha\ \([0-9]+\ s\),\ beta\ \([0-9]+\ s\)$ ]] ||
  fail "the first report is \"$first\""
second=$(sed -n '/Test  #1: alpha/,$p' "$out" | grep -m1 '^Still running after ')
[[ "$second" =~ ^Still\ running\ after\ [0-9]+\ s\ \(1\ of\ 2\ done\):\ beta\ \([0-9]+\ s\)$ ]] ||
  fail "the second report is \"$second\""
after_beta=$(sed -n '/Test  #2: beta/,$p' "$out" | grep -c '^Still running after ')
[ "$after_beta" = 0 ] || fail "$after_beta reports came after the last test ended"
# Each report came while the tests it names ran: between their Start and their end lines.
awk '/^Still running after /{ if (!/alpha/ && !/beta/) exit 1 } END {}' "$out" || fail "a report named nothing"
report_line=$(grep -n -m1 '^Still running after ' "$out" | cut -d: -f1)
alpha_end=$(grep -n 'Test  #1: alpha' "$out" | cut -d: -f1)
[ "$report_line" -lt "$alpha_end" ] || fail "the first report came after alpha ended"

# With the tests' expected times (tests_costs' lines), two at a time: what is left is the
# longer of the expected work shared between the places and the longest test, and once a
# test ended, the others' times are scaled by how long it took against its expected time
# (alpha took 2 s of its expected 120: beta's 600 count as a fifth, 120, the least scale).
costs="$work/costs"
printf 'alpha 120 record\nbeta 600 cost\n' >"$costs"
: >"$out"
fake_ctest | watch_tests 1 "$costs" 2 >"$out"
first=$(grep -m1 '^Still running after ' "$out")
[[ "$first" =~ ^Still\ running\ after\ [0-9]+\ s\ \(0\ of\ 2\ done,\ about\ 10\ min\ left\):\ alpha ]] ||
  fail "the first report with the expected times is \"$first\""
second=$(sed -n '/Test  #1: alpha/,$p' "$out" | grep -m1 '^Still running after ')
[[ "$second" =~ ^Still\ running\ after\ [0-9]+\ s\ \(1\ of\ 2\ done,\ about\ 2\ min\ left\):\ beta ]] ||
  fail "the second report with the expected times is \"$second\""
# The words for the time left.
for row in "0:less than a minute left" "59:less than a minute left" "60:about 1 min left" \
  "89:about 1 min left" "90:about 2 min left" "600:about 10 min left"; do
  [ "$(words_for_time_left "${row%%:*}")" = "${row#*:}" ] ||
    fail "${row%%:*} s left are said \"$(words_for_time_left "${row%%:*}")\", not \"${row#*:}\""
done
# The expected times as tests_costs gives them, for the test folder above: the record for
# alpha, the COST for the others, 10 s for delta.
printf 'alpha 3 30\n---\n' >"$record"
got=$(tests_costs "$work/build" | sort)
want=$(printf '%s\n' "alpha 30 record" "beta 200 cost" "delta 10 none" "gamma 100 cost")
[ "$got" = "$want" ] || fail "tests_costs gave: $got"

[ "$failures" = 0 ] || exit 1
echo "PASS"
