#!/usr/bin/env bash
# The x11 presenter on a virtual X display with a window manager and a compositing
# manager: time from start to the first window on the screen, processor time over idle
# seconds with the program's windows alone and with each dialog open in turn, and the
# delivery of a 400 x 300 window's fade-in.
# Usage: bench/x11.sh [BUILD] (default build-bench, made by bench/run.sh; build/ works).
# BENCH_X11_RUNS=N starts the program N times and reports each start (default 1); the
# idle time of the windows alone is taken on the last start, over BENCH_X11_IDLE_SECONDS
# (default 10), with the pointer on the desktop and again resting on a key. Each dialog
# is then opened on a start of its own, as a person opens it (keys and clicks given
# through xdotool), and measured over the same seconds with the pointer where the person
# left it: on what they clicked last, or, for a dialog opened by a key, in its middle;
# BENCH_X11_DIALOGS="msgbox about" measures only the dialogs named (msgbox, about,
# options, converter, expr, solver, mean, roman, grapher; "none" for none).
# BENCH_X11_DISPLAYS="FIRST LAST" is the range of display numbers to use (default 90 129).
# Sound (BENCH_X11_SOUND=0 leaves it out): on a start with SDL's disk audio driver, the time
# from a key press (Backspace on "0", refused with a beep) to the first audio bytes, with
# the device closed (it opens at the first sound and closes after a few quiet seconds) and
# with it open, beside the key's own arrival in the program as the reference; then the idle
# processor time after a sound, while the device is still open and once it has closed.
# After the dialogs the program is started once more and its minimise-to-tray button is
# clicked as a quick hand does (the pointer arrives, presses at once and leaves for the
# desktop): idle while in the tray and, where the panel stand-in of the tests was built
# (BUILD/tests/desktop_panel, giving the desktop a system tray), again after a click on
# the tray icon brought the window back.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
program=$build/src/orvelcalc
idle_seconds=${BENCH_X11_IDLE_SECONDS:-10}
runs=${BENCH_X11_RUNS:-1}
dialogs=${BENCH_X11_DIALOGS:-msgbox about options converter expr solver mean roman grapher}
read -r first_display last_display <<<"${BENCH_X11_DISPLAYS:-90 129}"
# The goals, in per cent of one core: the program's windows alone wake it almost never;
# an open dialog may keep what blinks (a caret) but polls nothing while nothing changes.
goal_alone=0.2
goal_dialog=0.5
work=$(mktemp -d)
pids=()
prog=
cleanup() {
  [ -n "$prog" ] && kill "$prog" 2>/dev/null
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
skip() { echo "cannot measure: $*"; exit 1; }
. tests/smoke/xvfb.sh
. bench/program_start.sh
for tool in Xvfb openbox xcompmgr xdotool; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh installs it)"
done
start_xvfb "$first_display" "$last_display" 1280x1024x24
HOME=$work openbox >/dev/null 2>&1 &
pids+=($!)
sleep 0.5
xcompmgr >/dev/null 2>&1 &
pids+=($!)
sleep 0.5
panel=$build/tests/desktop_panel
if [ -x "$panel" ]; then
  "$panel" 32 >"$work/panel.out" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do grep -q '^ready$' "$work/panel.out" && break; sleep 0.1; done
fi

# Starts the program on a fresh program folder, waits for its first frame (printing that
# line) and for its main window; sets prog and the main window's corner mx, my. Sound goes
# to SDL's audio driver $audio_driver (dummy: nowhere; disk: the file $work/audio.raw),
# the keys the program receives to $work/input.log.
audio_driver=dummy
start_program() {
  rm -rf "$work/home" "$work/audio.raw" "$work/input.log"
  mkdir -p "$work/home"
  ORVELCALC_HOME=$work/home ORVELCALC_REPORT_FIRST_FRAME=1 SDL_AUDIODRIVER=$audio_driver \
    SDL_DISKAUDIOFILE=$work/audio.raw ORVELCALC_INPUT_LOG=$work/input.log "$program" \
    2>"$work/err" &
  prog=$!
  wait_first_frame "$work/err"
  local main=
  for _ in $(seq 50); do
    main=$(xdotool search --name "^Orvel Calculator v" 2>/dev/null | head -1) && [ -n "$main" ] && break
    sleep 0.1
  done
  [ -n "$main" ] || skip "no main window"
  eval "$(xdotool getwindowgeometry --shell "$main")"
  mx=$X
  my=$Y
  sleep 0.5  # the window's fade-in
}

stop_program() {
  kill "$prog"
  wait "$prog" 2>/dev/null || true
  prog=
}

# A click at X, Y from the main window's corner. The pointer rests there first: open
# menus follow the pointer by looking at it now and then, and take a click only on the
# item they have under it.
click_at() {
  xdotool mousemove "$((mx + $1))" "$((my + $2))"
  sleep 0.3
  xdotool click 1
  sleep 0.3
}

# Places on the built-in skin's main window, from its corner: the menu bar's captions,
# the first item below a caption after the separator (the Edit menu's "Convert to..." and
# the Help menu's "About..."), and the keypad's Copy, CLR and 7 keys.
edit_menu=(17 9)
help_menu=(139 9)
convert_item=(70 79)
about_item=(176 79)
copy_key=(70 99)
seven_key=(77 131)
clr_key=(110 99)

# Opens dialog NAME as a person does; prints its description, the title of its window and
# "clicked" when the last step was a click (the pointer stays on what was clicked).
open_dialog() {
  case $1 in
    msgbox)
      # CLR asks before it clears a clipboard that holds text; Copy puts the display there.
      click_at "${copy_key[@]}"
      click_at "${clr_key[@]}"
      echo "message box \"clear clipboard?\"|^Orvel Calculator$|clicked" ;;
    about)
      click_at "${help_menu[@]}"
      click_at "${about_item[@]}"
      echo "About|^About Orvel Calculator$|clicked" ;;
    options) xdotool key ctrl+o; echo "options window|^Options$" ;;
    converter)
      click_at "${edit_menu[@]}"
      click_at "${convert_item[@]}"
      echo "unit converter|^Unit Converter$|clicked" ;;
    expr) xdotool key ctrl+w; echo "expression calculator|^Expression Calculator$" ;;
    solver) xdotool key ctrl+q; echo "equation solver|^Equation Solver$" ;;
    mean) xdotool key shift+a; echo "arithmetic mean|^Arithmetic Mean$" ;;
    roman) xdotool key shift+r; echo "Roman numerals|^Roman Numerals Converter$" ;;
    grapher) xdotool key ctrl+g; echo "function grapher|^Grapher" ;;
    *) echo "$1|" ;;
  esac
}

# Prints one report line: what was measured, its share of a core and its goal.
report_line() {
  awk -v what="$1" -v p="$2" -v goal="$3" 'BEGIN {
    printf "idle CPU, %-36s %6.3f%% of a core (goal at most %.1f%%)%s\n", what ":", p, goal,
      (p > goal ? " OVER THE GOAL" : "") }'
}

for run in $(seq "$runs"); do
  start_program
  if [ "$run" = "$runs" ]; then
    report_line "main window alone" "$(idle_cpu_percent "$prog" "$idle_seconds")" "$goal_alone"
    xdotool mousemove "$((mx + seven_key[0]))" "$((my + seven_key[1]))"
    report_line "main window, pointer on a key" "$(idle_cpu_percent "$prog" "$idle_seconds")" \
      "$goal_alone"
  fi
  stop_program
done
echo "idle seconds measured: $idle_seconds each"

# Seconds the audio device stays open after the last sound (the output's
# kQuietBeforeCloseMs), with a margin.
device_quiet_seconds=4
sound_presses=5
if [ "${BENCH_X11_SOUND:-1}" != 0 ]; then
  audio_driver=disk
  start_program >/dev/null
  xdotool mousemove "$((mx + seven_key[0]))" "$((my + seven_key[1]))"
  [ -e "$work/audio.raw" ] && echo "sound: the started program has opened the audio device"
  # The display shows "0": Backspace is refused with a beep. Each cold press waits until
  # the device has closed again and its file is gone; each warm one follows a second
  # after a sound, while the device is open.
  cold=()
  warm=()
  for _ in $(seq "$sound_presses"); do
    sleep "$device_quiet_seconds"
    rm -f "$work/audio.raw"
    cold+=("$(python3 bench/sound_latency.py "$work/audio.raw" "$work/input.log" BackSpace)")
    sleep 1
    warm+=("$(python3 bench/sound_latency.py "$work/audio.raw" "$work/input.log" BackSpace)")
  done
  for kind in cold warm; do
    declare -n list=$kind
    printf '%s\n' "${list[@]}" | python3 -c '
import sys
kind = sys.argv[1]
rows = [line.split() for line in sys.stdin if line.strip()]
what = "device closed" if kind == "cold" else "device open"
missing = sum(1 for r in rows if "-" in r)
if missing:
    print("sound, key press -> first audio bytes (%s): %d of %d presses not heard" % (what, missing, len(rows)))
    sys.exit()
key = sorted(float(r[0]) for r in rows)
audio = sorted(float(r[1]) for r in rows)
m = (len(rows) - 1) // 2
print("sound, key press -> first audio bytes (%s): median %.1f ms, worst %.1f ms (goal under 50 ms)%s; key press -> key received: median %.1f ms"
      % (what, audio[m], audio[-1], " OVER THE GOAL" if audio[m] >= 50 else "", key[m]))' "$kind"
  done
  # Idle after a sound: while the device is still open (from half a second after the
  # beep, for 2 s, before it closes), and once it has closed again. (Each measurement lies
  # within one of these: the processor time of the device's thread leaves the count with
  # the thread.)
  xdotool key BackSpace
  sleep 0.5
  before=$(cpu_time_ns "$prog")
  sleep 2
  after=$(cpu_time_ns "$prog")
  awk -v d=$((after - before)) 'BEGIN {
    printf "idle CPU, %-36s %6.3f%% of a core (for the seconds before the device closes)\n",
      "after a sound, device open:", d / 1e7 / 2 }'
  sleep "$device_quiet_seconds"
  report_line "after a sound, device closed" "$(idle_cpu_percent "$prog" "$idle_seconds")" \
    "$goal_alone"
  stop_program
  audio_driver=dummy
fi

for dialog in $dialogs; do
  [ "$dialog" = none ] && continue
  start_program >/dev/null
  IFS='|' read -r what title clicked < <(open_dialog "$dialog")
  [ -n "$title" ] || skip "no dialog named $dialog"
  box=
  for _ in $(seq 50); do
    box=$(xdotool search --name "$title" 2>/dev/null | head -1) && [ -n "$box" ] && break
    sleep 0.1
  done
  if [ -z "$box" ]; then
    echo "idle CPU, $what: not measured, the dialog did not open"
  else
    if [ -z "$clicked" ]; then
      eval "$(xdotool getwindowgeometry --shell "$box")"
      xdotool mousemove "$((X + WIDTH / 2))" "$((Y + HEIGHT / 2))"
    fi
    report_line "$what open" "$(idle_cpu_percent "$prog" "$idle_seconds")" "$goal_dialog"
  fi
  stop_program
done

# The minimise-to-tray button: 18 pixels square, 60 pixels left of the frame's right edge
# and 19 below its top; the frame reaches 20 pixels left of the main window and 41 above
# it (the built-in skin).
start_program >/dev/null
main=$(xdotool search --name "^Orvel Calculator v" 2>/dev/null | head -1)
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove 900 600
sleep 1
xdotool mousemove "$((X - 20 + WIDTH + 40 - 60 + 9))" "$((Y - 41 + 19 + 8))" click 1
sleep 0.2
xdotool mousemove 900 150
sleep 2  # the button hint's delay
report_line "in the tray (its button)" "$(idle_cpu_percent "$prog" "$idle_seconds")" "$goal_alone"
icon=$(awk '/^docked /{i = $2} END {print i}' "$work/panel.out" 2>/dev/null)
if [ -n "$icon" ]; then
  eval "$(xdotool getwindowgeometry --shell "$icon")"
  xdotool mousemove "$((X + WIDTH / 2))" "$((Y + HEIGHT / 2))" click 1
  sleep 0.5
  xdotool mousemove 900 150
  report_line "back from the tray" "$(idle_cpu_percent "$prog" "$idle_seconds")" "$goal_alone"
fi
stop_program

if [ -x "$build/bench/bench_x11_fade" ]; then
  "$build/bench/bench_x11_fade"
fi
