#!/usr/bin/env bash
# Runs a test program of the x11 presenter on a virtual X display: bare, with a window
# manager, or with a window manager and a compositing manager.
# Usage: run_x11_tests.sh SETUP PROGRAM [ARGS...], SETUP one of bare, wm, wm-cm.
# Exit 77 (skipped) where a tool the setup needs is not installed.
set -uo pipefail
setup=$1
shift
. "$(dirname "$0")/../smoke/xvfb.sh"
case "$setup" in
  bare) need Xvfb ;;
  wm) need Xvfb openbox xprop ;;
  wm-cm) need Xvfb openbox xprop xcompmgr ;;
  *) echo "unknown setup $setup"; exit 2 ;;
esac
start_work
start_xvfb 1280x800x24
case "$setup" in
  wm) start_desktop ;;
  wm-cm) start_desktop cm ;;
esac
ORVEL_X11_SETUP=$setup "$@"
