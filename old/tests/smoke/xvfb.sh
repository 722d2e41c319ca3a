# Sourced by the display tests: starts a virtual X server on a display number nobody
# uses and exports DISPLAY. Needs the caller's `work` folder, `pids` list and `skip`.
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
