#!/usr/bin/env bash
# The one-copy rule at its edges (a virtual display with a window manager, started by the
# script):
# - 12 starts beside a copy that is stopped (kill -STOP), which fills its socket's queue
#   with connections it never takes: each start says within seconds, on standard error and
#   in a message box, that the copy runs but does not answer, and one SIGTERM then ends it
#   with status 1. The stopped copy runs in a session of its own: a signal to the test
#   run's process group (the kernel resumes the stopped members of a group that loses its
#   last link to its session with SIGHUP and SIGCONT) would otherwise let it answer, and
#   the starts hand over to it as they should to a copy that answers.
# - The lock file removed or replaced under the running copy (running again): later starts
#   from another runtime folder and TMPDIR hand over to the copy in silence.
# - A program folder that cannot hold the lock file, no runtime folder: the lock goes to a
#   folder of this user in /tmp, and its lock file is removed at the end of the run. When
#   another user made that folder first, and every name the program took after it once,
#   the start says once which folder it uses instead and runs all the same, and later
#   starts, with a runtime folder or without, hand over to it (as root, the test runs the
#   program as a user of its own, and the other user is nobody).
# Usage: x11_stopped_copy.sh PROGRAM. Exit 77 (skipped) where a tool is missing.
set -uo pipefail
program=$1

. "$(dirname "$0")/xvfb.sh"
need Xvfb openbox xdotool xprop xwininfo setsid
start_work
export SDL_AUDIODRIVER=dummy
export ORVELCALC_HOME="$work/home"
mkdir -p "$ORVELCALC_HOME"
start_xvfb 1024x768x24
start_desktop

step=start
fail() { echo "FAIL ($step): $*"; for f in "$work"/*.err; do echo "--- $f"; cat "$f"; done; exit 1; }
ended() { ! alive "$1"; }
window_of() {
  local id
  for id in $(xdotool search --name "$2" 2>/dev/null); do
    xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -q " = $1\$" && viewable "$id" && { echo "$id"; return; }
  done
}
main_shown() { [ -n "$(window_of "$1" "^Orvel Calculator v2.0\$")" ]; }
# The later start $1 (its standard error in $2) ended with status 0 and said nothing, the
# running copy $3 runs on; $4 names the start.
handed_over() {
  local status
  poll ended "$1" || fail "the later start ($4) did not end: a second copy runs"
  wait "$1"
  status=$?
  [ "$status" -eq 0 ] && [ ! -s "$2" ] || fail "the later start ($4) ended with status $status: $(cat "$2")"
  alive "$3" || fail "the first copy ended"
}
told() { grep -q "^Orvel Calculator is already running.* but does not answer\.\$" "$work/start$1.err"; }

# Started by setsid in the same process (the test's child, see `ours`), in a session and
# process group of its own.
setsid "$program" 2>"$work/first.err" &
first=$!
pids+=($first)
made=()  # folders of the test outside $work
trap 'say_load $?; send_signal CONT "$first"; end_processes; rm -rf "$work" "${made[@]}" "${display_reservations[@]}"' EXIT
poll_limit=$start_limit
poll main_shown "$first" || fail "the first copy's main window did not show"
poll_limit=$wait_limit
mark

step="12 starts beside a stopped copy"
# The first copy's state letter (T when stopped).
state_of() { local stat; read -r stat 2>/dev/null <"/proc/$1/stat" && echo "${stat##*) }" | cut -c1; }
stopped() { [ "$(state_of "$first")" = T ]; }
kill -STOP "$first"
poll stopped || fail "the first copy did not stop (state $(state_of "$first"))"
for round in 1 2 3; do
  started=()
  at=()
  for i in 1 2 3 4; do
    n=$(((round - 1) * 4 + i))
    at[$n]=$(now_ms)
    "$program" 2>"$work/start$n.err" &
    started[$n]=$!
    pids+=(${started[$n]})
  done
  for n in "${!started[@]}"; do
    p=${started[$n]}
    poll eval 'told $n || ended $p' || fail "start $n said nothing (its state: $(cat /proc/$p/wchan 2>/dev/null))"
    took=$(($(now_ms) - at[$n]))
    told "$n" || fail "start $n ended without saying that the copy does not answer (status $(wait "$p"; echo $?);" \
      "the first copy's state: $(state_of "$first"))"
    # The asker waits 5 s for an answer; 10 s in all on an idle machine, more allowed for
    # the start of four programs at once on a busy one (a start that hangs never says it).
    [ "$took" -le 20000 ] || fail "start $n took $took ms to say that the copy does not answer"
    send_signal TERM "$p"
  done
  for n in "${!started[@]}"; do
    p=${started[$n]}
    poll ended "$p" || fail "start $n did not end after one SIGTERM (its state: $(cat /proc/$p/wchan 2>/dev/null))"
    wait "$p"
    status=$?
    [ "$status" -eq 1 ] || fail "start $n ended with status $status, not 1"
  done
  # Nothing but this test resumes or ends the copy (the round tells nothing otherwise).
  stopped || fail "the first copy is no longer stopped after round $round (state $(state_of "$first"))"
done
kill -CONT "$first"
mark

step="lock file swapped"
# The lock file removed, replaced by a file or by a link while the copy runs: a later start
# from another runtime folder and TMPDIR (where the copy's socket is not) hands over to it,
# at once and in silence.
mkdir -m 700 "$work/other-runtime" "$work/other-tmp"
lock="$ORVELCALC_HOME/.orvelcalc.lock"
for how in removed file link; do
  rm -f "$lock"
  case $how in
    file) echo "$work/nothing.sock" >"$lock" ;;
    link) ln -s "$work/elsewhere" "$lock" ;;
  esac
  XDG_RUNTIME_DIR="$work/other-runtime" TMPDIR="$work/other-tmp" "$program" 2>"$work/swapped.err" &
  pids+=($!)
  handed_over $! "$work/swapped.err" "$first" "lock file $how"
done
mark
kill -TERM "$first"
poll ended "$first" || fail "the first copy did not end"
mark

step="lock folder in /tmp"
# A folder where the lock file would be; no runtime folder.
home="$work/fallback"
mkdir -p "$home/.orvelcalc.lock"
# The lock file process $1 holds in /tmp. Every name is read to the end: a reader that
# stopped at the first match would end the loop by SIGPIPE, a failure under pipefail
# though the lock was found.
lock_of() {
  local fd
  for fd in /proc/"$1"/fd/*; do
    readlink "$fd" 2>/dev/null
  done | grep '^/tmp/orvelcalc-[0-9]*\(-[A-Za-z0-9]*\)\?/program-[0-9a-f]*\.lock$' | sed -n 1p
}
env -u XDG_RUNTIME_DIR ORVELCALC_HOME="$home" "$program" 2>"$work/own.err" &
prog=$!
pids+=($prog)
lock=
poll_limit=$start_limit
poll eval 'main_shown $prog && lock=$(lock_of $prog) && [ -n "$lock" ]' ||
  fail "the start with its lock in /tmp did not show its main window and lock file" \
    "(main window: $(main_shown $prog && echo shown || echo none); running: $(alive $prog && echo yes || echo no);" \
    "files open: $(ls -l /proc/$prog/fd 2>/dev/null | sed -n 's|.* -> ||p' | grep -v '^/dev\|^pipe\|^socket\|^anon' | tr '\n' ' ');" \
    "this user's folders in /tmp: $(ls -d /tmp/orvelcalc-$(id -u)* 2>/dev/null | tr '\n' ' '))"
poll_limit=$wait_limit
folder=$(dirname "$lock")
[ "$folder" = "/tmp/orvelcalc-$(id -u)" ] || fail "the lock is in $folder"
[ "$(stat -c %a:%u "$folder")" = "700:$(id -u)" ] || fail "the lock folder $folder is $(stat -c %a:%u "$folder")"
kill -TERM "$prog"
poll ended "$prog" || fail "the program did not end"
# The folder may serve other copies of this user; the lock file goes.
[ -e "$lock" ] && fail "the lock file $lock was left behind"
mark

step="another user's folders in /tmp"
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
  echo "skip: $step (needs root and setpriv, to run as users of the test's own)"
else
  # A user of the test's own, so that its folders in /tmp are the test's alone.
  user=$((40000 + $$ % 20000))
  while getent passwd "$user" >/dev/null || compgen -G "/tmp/orvelcalc-$user*" >/dev/null; do
    user=$((user + 1))
  done
  as_user() { setpriv --reuid="$user" --regid="$user" --clear-groups "$@"; }
  chmod 755 "$work"
  mkdir -p "$work/user/home/.orvelcalc.lock" "$work/user/config" "$work/user/run"
  chown -R "$user:$user" "$work/user"
  chmod 700 "$work/user/run"
  # The other user made the folder and all the names the program once took after it.
  for name in "orvelcalc-$user" $(seq -f "orvelcalc-$user-%g" 1 16); do
    mkdir -m 0777 "/tmp/$name"
    made+=("/tmp/$name")
    chown nobody "/tmp/$name"
  done
  made+=("/tmp/orvelcalc-$user-"??????)
  start_as_user() {  # OUTPUT [VARIABLE=VALUE...]
    local out=$1
    shift
    env -u XDG_RUNTIME_DIR ORVELCALC_HOME="$work/user/home" XDG_CONFIG_HOME="$work/user/config" "$@" \
      setpriv --reuid="$user" --regid="$user" --clear-groups "$program" 2>"$out" &
    started_pid=$!
    pids+=($started_pid)
  }
  start_as_user "$work/squatted.err"
  prog=$started_pid
  poll_limit=$start_limit
  poll eval 'main_shown $prog || ended $prog' || fail "the start did not show its main window"
  poll_limit=$wait_limit
  alive "$prog" || fail "the start ended: $(cat "$work/squatted.err")"
  lock=$(lock_of "$prog")
  folder=$(dirname "$lock")
  [[ "$folder" =~ ^/tmp/orvelcalc-$user-[A-Za-z0-9]{6}$ ]] || fail "the lock is in '$folder'"
  [ "$(stat -c %a:%u "$folder")" = "700:$user" ] || fail "the lock folder $folder is $(stat -c %a:%u "$folder")"
  made+=("$folder")
  [ "$(grep -c "is not used" "$work/squatted.err")" = 1 ] || fail "not said once which folder is passed over"
  grep -q "^Orvel Calculator: the folder /tmp/orvelcalc-$user is not used: it belongs to user .* $folder is used instead\.\$" \
    "$work/squatted.err" || fail "the start did not say which folder it uses instead"
  grep -q "Another name" "$work/squatted.err" && fail "the start spoke of another name"
  for round in 1 2; do
    for runtime in none own; do
      if [ "$runtime" = own ]; then start_as_user "$work/later.err" XDG_RUNTIME_DIR="$work/user/run"
      else start_as_user "$work/later.err"; fi
      handed_over "$started_pid" "$work/later.err" "$prog" "$runtime runtime folder, round $round"
    done
  done
  kill -TERM "$prog"
  poll ended "$prog" || fail "the program did not end"
  [ -e "$lock" ] && fail "the lock file $lock was left behind"
  rm -rf "${made[@]}"
  mark
fi
echo "PASS"
