#!/usr/bin/env bash
# Runs whose program folder cannot take the skin unpack it into a private folder of their
# own (orvelcalc-skin-XXXXXX) in the place their environment names: the runtime folder, the
# temporary folder, else /tmp. Three such runs, each from another environment, are killed
# (SIGKILL, so none reaches its exit); the next start, from an environment that names none
# of their places, removes their three folders, and leaves the folder of a copy that still
# runs, which goes when that copy ends.
# Usage: killed_skin_folders.sh DRIVER
set -uo pipefail
driver=$1
work=$(mktemp -d)
pids=()
folders=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
  wait 2>/dev/null
  for folder in "${folders[@]}"; do rm -rf "$folder"; done
  rm -rf "$work"
}
trap cleanup EXIT
case=setup
fail() { echo "FAIL ($case): $*"; exit 1; }

# Polls a condition for up to 120 s (a busy machine starts slowly).
poll() {
  local i
  for ((i = 0; i < 1200; i++)); do
    eval "$1" && return 0
    sleep 0.1
  done
  return 1
}

# Starts the program on program folder $1 (whose Temp cannot be made: a file has its name)
# under the environment given after it, and waits until it shows its skin; the script is
# read from a pipe that stays open, so the run goes on until it is killed or told to quit.
# Sets run_pid, run_in (the pipe's descriptor) and run_folder (its skin folder).
start_run() {
  local name=$1
  shift
  local home="$work/$name/home"
  mkdir -p "$home"
  : >"$home/Temp"
  mkfifo "$work/$name/in"
  env "$@" ORVELCALC_HOME="$home" XDG_CONFIG_HOME="$work/config" "$driver" - \
    <"$work/$name/in" >"$work/$name/out" 2>"$work/$name/err" &
  run_pid=$!
  pids+=("$run_pid")
  exec {run_in}>"$work/$name/in"
  printf 'start\nget frmMain.g_CurrentSkinStyle\n' >&"$run_in"
  poll "grep -q 'Aqua (internal):Skin' '$work/$name/out'" ||
    fail "the run on $name did not start: $(cat "$work/$name/err")"
  run_folder=$(sed -n 's/.*The skin is unpacked into \(.*orvelcalc-skin-[A-Za-z0-9]*\), which.*/\1/p' \
    "$work/$name/err")
  [ -d "$run_folder" ] || fail "no private skin folder: $(cat "$work/$name/err")"
  folders+=("$run_folder")
}

mkdir -p "$work/run" "$work/tmp" "$work/config"
chmod 0700 "$work/run"

case=living
start_run living XDG_RUNTIME_DIR="$work/run"
living_pid=$run_pid living_in=$run_in living_folder=$run_folder

# Three runs side by side (a start clears what runs killed before it left), then killed.
case=killed
killed=()
killed_pids=()
start_run runtime XDG_RUNTIME_DIR="$work/run"
killed+=("$run_folder") killed_pids+=("$run_pid")
start_run tmpdir -u XDG_RUNTIME_DIR TMPDIR="$work/tmp"
killed+=("$run_folder") killed_pids+=("$run_pid")
start_run shared -u XDG_RUNTIME_DIR -u TMPDIR
killed+=("$run_folder") killed_pids+=("$run_pid")
kill -9 "${killed_pids[@]}"
wait "${killed_pids[@]}" 2>/dev/null
[ "${#killed[@]}" -eq 3 ] || fail "not three runs"
case "${killed[0]}" in "$work/run/"*) ;; *) fail "the first run's folder is ${killed[0]}" ;; esac
case "${killed[1]}" in "$work/tmp/"*) ;; *) fail "the second run's folder is ${killed[1]}" ;; esac
case "${killed[2]}" in /tmp/orvelcalc-skin-*) ;; *) fail "the third run's folder is ${killed[2]}" ;; esac
# (A start of another test may already have removed the one in /tmp: that is as good.)
for folder in "${killed[@]}"; do
  [ ! -e "$folder" ] || [ -e "$folder/.in-use" ] || fail "$folder lost its in-use mark"
done

case="next start"
mkdir -p "$work/next/home"
printf 'start\nquit\n' | env -u XDG_RUNTIME_DIR -u TMPDIR ORVELCALC_HOME="$work/next/home" \
  XDG_CONFIG_HOME="$work/config" timeout 120 "$driver" - >"$work/next/out" 2>"$work/next/err" ||
  fail "the next start ended with status $?: $(cat "$work/next/err")"
left=0
for folder in "${killed[@]}"; do
  [ -e "$folder" ] && { echo "left: $folder"; left=$((left + 1)); }
done
[ "$left" -eq 0 ] || fail "$left of 3 killed runs' folders were left"
[ -e "$living_folder/.in-use" ] || fail "the living copy's folder was touched"
echo "ok: 3 of 3 killed runs' folders removed, the living copy's kept"

case="living copy ends"
printf 'quit\n' >&"$living_in"
exec {living_in}>&-
poll "! kill -0 $living_pid 2>/dev/null" || fail "the living copy did not end"
[ -e "$living_folder" ] && fail "the living copy left its folder"
echo "ok: $case"
