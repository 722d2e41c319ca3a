# Sourced by the display tests. start_xvfb starts a virtual X server on a display number
# nobody uses and exports DISPLAY, start_desktop the managers of a desktop on it; they need
# the caller's `work` folder, `pids` list (which start_work, below, can make) and `skip`.
# Usage: start_xvfb FIRST LAST WxHxD  (the range of display numbers to try, the screen)

# The sanitizer build's leak check leaves out what system libraries keep (tests/lsan.supp).
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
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

# Starts the window manager (openbox, with a home of its own in `work`) on the display and
# waits until it runs; with "cm", the compositing manager (xcompmgr) too. Skips where one
# of them does not start.
start_desktop() {
  local _
  HOME="$work" openbox >"$work/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 400); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.05
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" ||
    skip "openbox did not start: $(cat "$work/openbox.log")"
  # openbox names itself before it has finished starting; a window mapped in between may
  # never be managed. The client list stands once its start is over.
  for _ in $(seq 400); do
    xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q "(WINDOW)" && break
    sleep 0.05
  done
  xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q "(WINDOW)" || skip "openbox did not finish its start"
  [ "${1:-}" = cm ] || return 0
  xcompmgr >"$work/xcompmgr.log" 2>&1 &
  pids+=($!)
  # xcompmgr owns _NET_WM_CM_S0 once it runs; give it a moment.
  sleep 0.5
  kill -0 "${pids[-1]}" 2>/dev/null || skip "xcompmgr did not start: $(cat "$work/xcompmgr.log")"
}

# ---- What the display tests look at and wait for ----------------------------------------

# Runs the command until it succeeds, for at most poll_limit seconds (generous: a loaded
# machine running the sanitizer build takes seconds for a window to open).
poll_limit=20
poll() {
  local until=$((SECONDS + poll_limit))
  until "$@"; do
    [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.05
  done
}
# Reports the caller's step passed, with the seconds since the start.
mark() { echo "ok: ${step:-start} (${SECONDS} s)"; }
# The first window whose name matches, whether a window is viewable, a window id in hex.
named() { xdotool search --name "$1" 2>/dev/null | head -1; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
hex() { printf '0x%x' "$1"; }
