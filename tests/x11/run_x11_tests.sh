#!/usr/bin/env bash
# Runs a test program of the x11 presenter on a virtual X display: bare, with a window
# manager, or with a window manager and a compositing manager.
# Usage: run_x11_tests.sh SETUP PROGRAM [ARGS...], SETUP one of bare, wm, wm-cm.
# Exit 77 (skipped) where the X server or the managers the setup needs cannot start.
set -uo pipefail
setup=$1
shift
skip() { echo "SKIP: $*"; exit 77; }
command -v Xvfb >/dev/null || skip "Xvfb is not installed (scripts/install-deps.sh installs it)"
command -v xprop >/dev/null || skip "xprop is not installed"
case "$setup" in
  bare) ;;
  wm) command -v openbox >/dev/null || skip "openbox is not installed" ;;
  wm-cm)
    command -v openbox >/dev/null || skip "openbox is not installed"
    command -v xcompmgr >/dev/null || skip "xcompmgr is not installed"
    ;;
  *) echo "unknown setup $setup"; exit 2 ;;
esac

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A virtual display of its own.
. "$(dirname "$0")/../smoke/xvfb.sh"
start_xvfb 130 180 1280x800x24

# Waits until the root names a property's value (the manager is up).
wait_root() {
  for _ in $(seq 100); do
    xprop -root "$1" 2>/dev/null | grep -q "$2" && return 0
    sleep 0.05
  done
  return 1
}

if [ "$setup" != bare ]; then
  # The default session, with a home of its own.
  HOME="$work" openbox >"$work/openbox.log" 2>&1 &
  pids+=($!)
  wait_root _NET_SUPPORTING_WM_CHECK "window id" || skip "openbox did not start: $(cat "$work/openbox.log")"
  # The window manager reads its theme and fonts when it frames its first window, which on
  # a loaded machine takes longer than a test waits: a first window of its own is framed
  # and gone before the tests begin.
  if command -v xmessage >/dev/null; then
    xmessage -geometry +0+0 "probe" >/dev/null 2>&1 &
    probe=$!
    for _ in $(seq 200); do
      xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q "window id" && break
      sleep 0.05
    done
    kill "$probe" 2>/dev/null
    wait "$probe" 2>/dev/null
  fi
fi
if [ "$setup" = wm-cm ]; then
  xcompmgr >"$work/xcompmgr.log" 2>&1 &
  pids+=($!)
  # xcompmgr owns _NET_WM_CM_S0 once it runs; give it a moment.
  sleep 0.5
  kill -0 "${pids[-1]}" 2>/dev/null || skip "xcompmgr did not start: $(cat "$work/xcompmgr.log")"
fi

ORVEL_X11_SETUP=$setup "$@"
