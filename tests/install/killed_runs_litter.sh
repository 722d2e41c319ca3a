#!/usr/bin/env bash
# Runs on a read-only program folder keep their lock file, their socket and their skin in
# this user's places in /tmp (orvelcalc-<uid>, orvelcalc-skin-XXXXXX). Thirty such runs are
# killed (SIGKILL, so none reaches its exit), at moments all through their start; the next
# start, which ends as a person ends it, leaves nothing in /tmp: neither theirs nor its own.
# The test runs in a mount namespace of its own with a /tmp of its own, so that no other
# program's files count and none of them is touched.
# Usage: killed_runs_litter.sh DRIVER. Exit 77 (skipped) where a mount namespace or a file
# system cannot be made (it needs root).
set -uo pipefail
driver=$1
skip() { echo "SKIP: $*"; exit 77; }
if [ -z "${ORVEL_OWN_TMP:-}" ]; then
  command -v unshare >/dev/null || skip "no unshare"
  unshare -m --propagation private true 2>/dev/null || skip "cannot make a mount namespace"
  exec unshare -m --propagation private env ORVEL_OWN_TMP=1 "$0" "$@"
fi
# The build may lie under /tmp (a checkout there): the real /tmp stays reachable under
# a folder of /var/tmp, and a driver under /tmp is run from there.
real_tmp=$(mktemp -d /var/tmp/orvel-real-tmp.XXXXXX) || skip "cannot make a folder in /var/tmp"
trap 'umount "$real_tmp" 2>/dev/null; rmdir "$real_tmp"' EXIT
mount --bind /tmp "$real_tmp" || { rmdir "$real_tmp"; skip "cannot bind /tmp elsewhere"; }
case "$driver" in /tmp/*) driver="$real_tmp/${driver#/tmp/}" ;; esac
mount -t tmpfs -o size=256m tmpfs /tmp || skip "cannot mount a tmpfs on /tmp"
work=$(mktemp -d /tmp/work.XXXXXX)
homes="$work/homes"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
  wait 2>/dev/null
  umount "$homes" 2>/dev/null
  umount "$real_tmp" 2>/dev/null && rmdir "$real_tmp"
}
trap cleanup EXIT
case=setup
fail() { echo "FAIL ($case): $*"; exit 1; }
# What runs of the program left in /tmp: its folders there, and what this user's holds.
litter() {
  (cd /tmp && ls -d orvelcalc-* 2>/dev/null; ls -A "orvelcalc-$(id -u)" 2>/dev/null) | tr '\n' ' '
}

# Polls a condition for up to 120 s (a busy machine starts slowly).
poll() {
  local i
  for ((i = 0; i < 1200; i++)); do
    eval "$1" && return 0
    sleep 0.1
  done
  return 1
}

# Each run has a program folder of its own (so that each has a lock file and a socket of
# its own), all on one read-only file system.
mkdir -p "$homes" "$work/config"
mount -t tmpfs -o size=4m tmpfs "$homes" || skip "cannot mount a tmpfs"
for name in $(seq 30) next; do
  mkdir "$homes/$name" "$homes/$name/Skins"
  printf '[General]\r\nDigitGrouping=1\r\n[Log]\r\nEnabled=0\r\n' >"$homes/$name/OrvelCalc.ini"
  printf 'earlier 1+1=2' >"$homes/$name/log.txt"
done
mount -o remount,ro "$homes" || fail "cannot make the program folders read-only"
# The environment of a run on program folder $1: no runtime folder and no TMPDIR, so that
# all goes to /tmp. (env runs the driver in its own process, so that $! is the run's.)
run() { run=(env -u XDG_RUNTIME_DIR -u TMPDIR ORVELCALC_HOME="$homes/$1" XDG_CONFIG_HOME="$work/config"); }

case=killed
for i in $(seq 30); do
  out="$work/run-$i.out"
  mkfifo "$work/in-$i"
  run "$i"
  "${run[@]}" "$driver" - <"$work/in-$i" >"$out" 2>"$work/run-$i.err" &
  pid=$!
  pids+=("$pid")
  exec {feed}>"$work/in-$i"
  printf 'start\nget frmMain.g_CurrentSkinStyle\n' >&"$feed"
  # Every third run (and the last) is killed once it has started, the others at a moment
  # of their start.
  if ((i % 3 == 0 || i == 30)); then
    poll "grep -q 'Aqua (internal):Skin' '$out'" || fail "run $i did not start: $(cat "$work/run-$i.err")"
  else
    sleep "0.$((RANDOM % 10))"
  fi
  kill -9 "$pid"
  wait "$pid" 2>/dev/null
  exec {feed}>&-
done
# The last run, killed once started, left its lock, its socket and its skin folder (each
# start removed what the runs before it left).
left=$(litter)
case "$left" in *program-*.lock*) ;; *) fail "no lock file of the killed runs: $left" ;; esac
case "$left" in *.sock*) ;; *) fail "no socket of the killed runs: $left" ;; esac
case "$left" in *orvelcalc-skin-*) ;; *) fail "no skin folder of the killed runs: $left" ;; esac
echo "ok: the killed runs left $left"

case="next start"
run next
printf 'start\nquit\n' | "${run[@]}" timeout 120 "$driver" - >"$work/next.out" 2>"$work/next.err" ||
  fail "the next start ended with status $?: $(cat "$work/next.err")"
left=$(litter)
[ -z "$left" ] || fail "left in /tmp: $left"
echo "ok: nothing left in /tmp after the next start"
