# Sourced by the display tests. start_xvfb starts a virtual X server on a display number
# nobody uses and exports DISPLAY; it needs the caller's `work` folder, `pids` list (which
# start_work, below, can make) and `skip`.
# Usage: start_xvfb FIRST LAST WxHxD  (the range of display numbers to try, the screen)
start_xvfb() {
  local first=$1 last=$2 screen=$3 n
  display=
  for n in $(seq "$first" "$last"); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
  done
  [ -n "$display" ] || skip "no free display number"
  Xvfb "$display" -screen 0 "$screen" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.1
  done
  [ -e "/tmp/.X11-unix/X${display#:}" ] || skip "Xvfb could not start: $(cat "$work/xvfb.log")"
  export DISPLAY=$display
}

# Makes the caller's `work` folder and `pids` list; when the script ends, every process
# in pids is ended and the folder removed.
start_work() {
  work=$(mktemp -d)
  pids=()
  trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$work"' EXIT
}
