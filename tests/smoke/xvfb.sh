# Sourced by the display tests. start_xvfb starts a virtual X server of the caller's own
# and exports DISPLAY, start_desktop the managers of a desktop on it; they need the
# caller's `work` folder, `pids` list (which start_work, below, can make) and `fail`.
# A display test skips (exit 77) only where a tool it needs is missing (need, below); an X
# server or a manager that does not start is a failure with its reason. Every wait is for
# a state (a window, a property, a file), with a deadline generous enough for a loaded
# machine running the sanitizer build; a passing test never waits it out.

# The sanitizer build's leak check leaves out what system libraries keep (tests/lsan.supp).
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# No desktop bus runs for the tests: SDL, which the program's audio opens, would otherwise
# have the bus library start one for the session (a fork of the program that execs
# dbus-launch). In the sanitizer build that fork, made beside the program's other threads,
# can hang for ever before its exec, still holding the program's files and sockets.
export DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/orvelcalc-tests-have-no-session-bus"

# A pause of SECONDS without starting a process: a read that times out on a pipe nobody
# writes to. A poll pauses twenty times a second, and a `sleep` started as often costs a
# busy machine more than the looks themselves.
exec {nap_fd}<> <(:)
nap() { read -rt "$1" -u "$nap_fd" _; return 0; }

# Skips the test, naming the tool, unless every tool named is installed.
need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null ||
      { echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"; exit 77; }
  done
}

# Makes the caller's `work` folder and `pids` list; when the script ends, every process
# in pids is ended and the folder removed. The program's autostart entries go to the work
# folder, never the user's (its registry stand-in lives in the program folder, which the
# tests give ORVELCALC_HOME).
start_work() {
  work=$(mktemp -d)
  pids=()
  export XDG_CONFIG_HOME="$work/config"
  display_reservations=()
  trap 'say_load $?; end_work' EXIT
}
# Says how busy the machine was when the test ends with status STATUS, a failure (neither
# 0 nor a skip): a bound that a test missed reads together with the load it met.
say_load() {
  [ "$1" = 0 ] || [ "$1" = 77 ] ||
    echo "the machine's load when the test failed: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 minutes) on $(nproc) processors"
}
# Whether process P is one of this test's: a child of the test's shell, or a child's
# child (a program a tracer started). The number of a process that ended and was reaped
# is free for any new process on the machine, and on a busy one the numbers wrap around
# within seconds: a number kept from earlier may name another test's window manager or
# stopped program by now, which must never get this test's signals or be waited for.
ours() {
  local p=$1 stat fields hops
  for hops in 1 2; do
    read -r stat 2>/dev/null <"/proc/$p/stat" || return 1
    # The fields after the command's name (which may hold spaces): state, parent, ...
    read -r -a fields <<<"${stat##*) }"
    [ "${fields[1]}" = "$$" ] && return 0
    p=${fields[1]}
  done
  return 1
}
# Whether process P is one of this test's and runs (a zombie, ended but not yet waited
# for, does not).
alive() {
  local stat
  ours "$1" && read -r stat 2>/dev/null <"/proc/$1/stat" && [[ "${stat##*) }" != [ZX]* ]]
}
# Sends signal SIG to those of the processes P... that are still this test's (see ours).
send_signal() {
  local signal=$1 p
  shift
  for p; do ours "$p" && kill -"$signal" "$p" 2>/dev/null; done
  return 0
}
# Ends every process in pids with SIGTERM; one still running after end_patience seconds
# (a program stuck where it cannot hear the signal) is killed, so that a test never waits
# on it.
end_patience=10
end_processes() {
  local p until=$((SECONDS + end_patience))
  send_signal TERM "${pids[@]}"
  for p in "${pids[@]}"; do
    while alive "$p" && [ "$SECONDS" -lt "$until" ]; do nap 0.05; done
    if alive "$p"; then
      echo "note: process $p ($(tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null | cut -c1-80)) did not end on SIGTERM within ${end_patience} s: killed"
      kill -9 "$p" 2>/dev/null
    fi
  done
  wait 2>/dev/null
}
# Ends the processes, then removes the work folder and the display reservations.
end_work() {
  end_processes
  rm -rf "$work" "${display_reservations[@]}"
}

# A test's failure before its own `fail` is defined.
type fail >/dev/null 2>&1 || fail() { echo "FAIL: $*"; exit 1; }

# Starts a virtual X server and exports DISPLAY. Its display number is reserved for the
# test (a folder in /tmp holding the test's process id) until the server has ended, so
# tests started side by side never meet on one display, nor on one whose server is still
# going away. Usage: start_xvfb WxHxD
start_xvfb() {
  local screen=$1 first n i
  need Xvfb xprop
  first=$((100 + $$ % 800))
  for i in $(seq 0 899); do
    n=$((100 + (first - 100 + i) % 900))
    { [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; } && continue
    reserve_display "$n" || continue
    # -noreset: the server does not reset when its last client (a look by xprop) goes, which
    # would refuse the connections that come meanwhile.
    Xvfb ":$n" -screen 0 "$screen" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    pids+=($xvfb_pid)
    export DISPLAY=":$n"
    # It answers a client before the desktop's managers and the program come; a server
    # that ends at once found the number taken by a server outside the tests.
    poll eval 'xprop -root >/dev/null 2>&1 || ! kill -0 "$xvfb_pid" 2>/dev/null'
    kill -0 "$xvfb_pid" 2>/dev/null && xprop -root >/dev/null 2>&1 && return 0
    kill -0 "$xvfb_pid" 2>/dev/null && fail "Xvfb on $DISPLAY does not answer: $(cat "$work/xvfb.log")"
    wait "$xvfb_pid" 2>/dev/null
    rm -rf "${display_reservations[-1]}"
    unset 'display_reservations[-1]'
  done
  fail "Xvfb did not start on any free display number: $(cat "$work/xvfb.log")"
}
# Takes display number N for this test unless another live test holds it.
reserve_display() {
  local dir="/tmp/orvelcalc-display-$1" holder
  if ! mkdir "$dir" 2>/dev/null; then
    holder=$(cat "$dir/pid" 2>/dev/null)
    # A reservation is being made, or its test is still running.
    { [ -z "$holder" ] || kill -0 "$holder" 2>/dev/null; } && return 1
    rm -rf "$dir"
    mkdir "$dir" 2>/dev/null || return 1
  fi
  echo $$ >"$dir/pid"
  display_reservations+=("$dir")
}

# The tests' looks at the desktop and at frame shots (display_look.cpp, built with the
# tests; CTest names it in ORVEL_DISPLAY_LOOK): a compiled program, so that a look costs
# milliseconds however busy the machine is and a poll can ask as often as it likes.
[ -x "${ORVEL_DISPLAY_LOOK:-}" ] ||
  { echo "FAIL: ORVEL_DISPLAY_LOOK does not name the built display_look (CTest sets it)"; exit 1; }
look() { "$ORVEL_DISPLAY_LOOK" "$@"; }
# Whether a client owns the X selection named (a manager holds its selection while it runs).
selection_owned() { look selection-owned "$1"; }

# Starts the window manager (openbox, with a home of its own in `work`) on the display and
# waits until it manages windows; with "cm", the compositing manager (xcompmgr) too, until
# it composites; with "shadows", xcompmgr drawing soft shadows under windows (-c), the look
# of many desktops' compositing managers.
start_desktop() {
  need openbox xprop
  HOME="$work" openbox >"$work/openbox.log" 2>&1 &
  pids+=($!)
  # openbox names itself before it has finished starting; a window mapped in between may
  # never be managed. The client list stands once its start is over.
  poll eval 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" &&
             xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q "(WINDOW)"' ||
    fail "openbox did not start on $DISPLAY: $(cat "$work/openbox.log")" \
      "(the X server $(kill -0 "$xvfb_pid" 2>/dev/null && echo runs || echo has ended):" \
      "$(cat "$work/xvfb.log"); xprop -root: $(xprop -root 2>&1 | head -2))"
  [ "${1:-}" = cm ] || [ "${1:-}" = shadows ] || return 0
  need xcompmgr
  local options=()
  [ "$1" = shadows ] && options=(-c)
  xcompmgr "${options[@]}" >"$work/xcompmgr.log" 2>&1 &
  pids+=($!)
  poll selection_owned _NET_WM_CM_S0 || fail "xcompmgr did not start: $(cat "$work/xcompmgr.log")"
}

# ---- What the display tests look at and wait for ----------------------------------------

# Runs the command until it succeeds, for at most poll_limit seconds: wait_limit, or
# start_limit while a program starts. Generous: on a machine whose every core is busy (the
# sanitizer build compiling beside the display tests) a window can take many seconds to
# open; a passing test never waits them out.
wait_limit=40
start_limit=60
poll_limit=$wait_limit
poll() {
  local until=$((SECONDS + poll_limit))
  until "$@"; do
    [ "$SECONDS" -lt "$until" ] || return 1
    nap 0.05
  done
}
# Reports the caller's step passed, with the seconds since the start.
# Starts another program of the desktop (xmessage at 850, 300, its output in
# $work/xmessage.log) and waits until it shows; its window is `other`.
start_other_program() {
  xmessage -geometry 300x100+850+300 "another program" >"$work/xmessage.log" 2>&1 &
  pids+=($!)
  other=
  poll eval 'other=$(named "^xmessage$"); [ -n "$other" ] && viewable "$other"' ||
    fail "xmessage did not show"
}
# An xterm titled "the other program" (in $xterm), on the screen: the program a person
# switches to.
start_xterm() {
  HOME="$work" xterm -T "the other program" -geometry 60x10+800+150 -e sleep 100000 >"$work/xterm.log" 2>&1 &
  pids+=($!)
  xterm=
  poll eval 'xterm=$(named "^the other program$"); [ -n "$xterm" ] && viewable "$xterm"' ||
    fail "xterm did not show"
}
# Starts tint2, a taskbar along the bottom edge HEIGHT pixels high (its log in
# $work/tint2.log), and waits until it shows: entries of at most 200 pixels from its left
# end, in the order the windows came.
start_tint2() {
  local height=$1 panel
  need tint2
  cat >"$work/tint2rc" <<EOF
panel_items = T
panel_size = 100% $height
panel_position = bottom center horizontal
panel_layer = top
strut_policy = follow_size
taskbar_mode = single_desktop
task_maximum_size = 200 $height
mouse_left = toggle_iconify
EOF
  HOME="$work" tint2 -c "$work/tint2rc" >"$work/tint2.log" 2>&1 &
  pids+=($!)
  poll eval 'panel=$(xdotool search --class tint2 2>/dev/null | head -1); [ -n "$panel" ] && viewable "$panel"' ||
    fail "tint2 did not show"
}
# Milliseconds since the epoch.
now_ms() { date +%s%3N; }
mark() { echo "ok: ${step:-start} (${SECONDS} s)"; }
# Whether a client holds the keyboard: another client's grab of it is refused then.
keyboard_grabbed() { look keyboard-grabbed; }
smoke_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# A window's place on the root and its size: X Y W H.
geometry() { xdotool getwindowgeometry --shell "$1" | awk -F= '{printf "%s ", $2}' | awk '{print $2, $3, $4, $5}'; }
# Waits until a window of the program stands as a person sees it: it is viewable and the
# program rests (the x11 presenter keeps SHOT.rest beside the caller's frame shot `shot`,
# ORVELCALC_PRESENT_SHOT, while no fade or other animation runs).
settled() {
  local window=$1
  poll eval 'viewable "$window" && [ -e "$shot.rest" ]'
}
# The desktop's active window and the keyboard focus, as hex window ids, for a failure's
# report; whether both are window W's (one look, cheap enough to watch a span closely); a
# window's id and name.
active() { xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //'; }
focus() { hex "$(xdotool getwindowfocus 2>/dev/null || echo 0)"; }
holds_keyboard() { [[ "$1" =~ ^(0x[0-9a-fA-F]+|[0-9]+)$ ]] && look holds-keyboard "$1"; }
describe() { echo "$1 \"$(xdotool getwindowname "$1" 2>/dev/null)\""; }
# Ends a focus or keyboard test that failed, saying why: WHERE (its step) and WHY, which
# windows hold the activation and the keyboard, the window manager's last lines, for each
# LABEL=FILE[:LINES] the end of that file (the whole file without LINES), and the
# program's standard error.
fail_on_desktop() {
  local where=$1 why=$2 extra label file lines
  shift 2
  echo "FAIL ($where): $why"
  echo "--- active $(describe "$(active)"), focus $(describe "$(xdotool getwindowfocus)")"
  echo "--- window manager"; tail -n 5 "$work/openbox.log"
  for extra in "$@"; do
    label=${extra%%=*} file=${extra#*=} lines=
    if [[ "$file" =~ ^(.*):([0-9]+)$ ]]; then file=${BASH_REMATCH[1]} lines=${BASH_REMATCH[2]}; fi
    echo "--- $label"
    if [ -n "$lines" ]; then tail -n "$lines" "$file" 2>/dev/null; else cat "$file" 2>/dev/null; fi
  done
  echo "--- program"; cat "$work/program.err" 2>/dev/null
  exit 1
}
# Whether the menu bar's popup window, which shows its drop-downs and the tray menu, is
# open: the program's popup-menu window of a menu's size on the screen.
popup_open() { look popup OrvelCalc >/dev/null; }
# The same popup window as `popup`, found the first time a menu opens, then looked at by
# its id: whether it is open, or closed.
popup=
find_popup() { popup=$(look popup OrvelCalc); }
menu_open() { { [ -n "$popup" ] || find_popup; } && viewable "$popup"; }
menu_closed() { ! viewable "$popup"; }
# Starts the test's panel helper PANEL (a system tray, and a strip of HEIGHT pixels the
# window manager keeps free), writing $work/panel.out.
start_panel() {
  "$1" "$2" >"$work/panel.out" 2>&1 &
  pids+=($!)
}
# A fresh display (xvfb's screen SCREEN) with the desktop of SETUP (bare: the window
# manager; cm: with the compositing manager too; shadows: with one that draws shadows),
# an empty program folder $work/home and
# no frame shot `shot` ($work/frame.png) yet; end_desktop ends them. Usage: fresh_desktop
# SETUP SCREEN
fresh_desktop() {
  desktop_pids_from=${#pids[@]}
  start_xvfb "$2"
  case $1 in
    cm | shadows) start_desktop "$1" ;;
    *) start_desktop ;;
  esac
  rm -rf "$work/home"
  mkdir -p "$work/home"
  shot="$work/frame.png"
  rm -f "$shot" "$shot.rest"
}
# Ends the program and the display and desktop that fresh_desktop started for it.
end_desktop() {
  end_program
  send_signal TERM "${pids[@]:$desktop_pids_from}"
  wait 2>/dev/null
  pids=("${pids[@]:0:$desktop_pids_from}")
}
# Starts the caller's `program` (start_program) and waits until its main window shows,
# rests and has the keyboard. Sets prog and main.
start_program_settled() {
  start_program "$@"
  poll_limit=$start_limit
  poll eval 'main=$(named "^Orvel Calculator v"); [ -n "$main" ] && viewable "$main"' ||
    fail "no main window"
  poll_limit=$wait_limit
  settled "$main" || fail "the main window did not settle"
  poll holds_keyboard "$main" || fail "the main window did not take the keyboard"
}
# Starts the caller's `program` on PRESENTER (x11: start_program_settled; sdl: its one
# window, until the start is over there and the window has the keyboard); the arguments
# after PRESENTER (NAME=VALUE) set more of its environment. Sets prog and main (on sdl the
# presenter's window).
start_program_on() {
  if [ "$1" != sdl ]; then
    start_program_settled "${@:2}"
    return
  fi
  start_program ORVELCALC_PRESENTER=sdl "${@:2}"
  main=
  poll_limit=$start_limit
  poll eval 'main=$(named "^Orvel Calculator"); [ -n "$main" ] && viewable "$main" && sdl_started "$shot"' ||
    fail "the program did not start"
  poll_limit=$wait_limit
  poll holds_keyboard "$main" || fail "the program's window did not take the keyboard"
}
# Starts the caller's `program` on the program folder $work/home, with its frame shot
# `shot`, its input log $work/input.log and its standard error in $work/program.err; the
# arguments (NAME=VALUE) set more of its environment. Sets prog.
start_program() {
  env "$@" ORVELCALC_HOME="$work/home" ORVELCALC_PRESENT_SHOT="$shot" \
    ORVELCALC_INPUT_LOG="$work/input.log" SDL_AUDIODRIVER=dummy "$program" 2>"$work/program.err" &
  prog=$!
  pids+=($prog)
}
# Starts the caller's `program` on the program folder $work/home, with its frame shot
# `shot` and its input log $work/input.log, on a desktop whose panel (writing
# $work/panel.out) has a system tray, and waits until the start is over: the main window
# and its tray icon stand, the menu bar shows, the main window has the keyboard and the
# program rests. Sets prog, main and icon.
start_program_with_tray() {
  start_program
  main=
  poll_limit=$start_limit
  poll eval 'main=$(named "^Orvel Calculator v"); [ -n "$main" ] && grep -qs "^docked " "$work/panel.out"' ||
    fail "no main window and tray icon"
  icon=$(awk '/^docked /{print $2; exit}' "$work/panel.out")
  poll eval 'bar=$(named "^Menu bar of Orvel Calculator$"); [ -n "$bar" ] && viewable "$bar"' ||
    fail "the menu bar did not show"
  poll holds_keyboard "$main" || fail "the main window did not take the keyboard at the start"
  poll_limit=$wait_limit
  settled "$main" || fail "the main window did not settle"
}
# Starts the caller's `program` with a folder where its settings file goes, waits for the
# message box that tells of it and answers it with Return, as a person does once it has
# the keyboard. Sets prog and box.
start_program_answering_box() {
  mkdir -p "$work/home/OrvelCalc.ini"
  start_program
  poll_limit=$start_limit
  poll eval 'box=$(named "^Orvel Calculator$"); [ -n "$box" ] && viewable "$box"' ||
    fail "no message box told of the settings file"
  poll_limit=$wait_limit
  poll eval '[ "$(active)" = "$(hex "$box")" ]' || fail "the message box did not become active"
  xdotool key Return
}
# Ends the caller's program `prog` as the desktop's close does (SIGTERM), waits for it,
# and kills it where it did not end; nothing when no program runs.
end_program() {
  [ -n "${prog:-}" ] || return 0
  send_signal TERM "$prog"
  poll eval '! alive "$prog"'
  send_signal KILL "$prog"
  wait "$prog" 2>/dev/null
  prog=
}
# Whether the start of a program on the sdl presenter is over, by its frame shot SHOT: the
# splash, in the middle of the screen, has gone and the main window (its Paste key at
# 46,140 on a first run) shows at the top left, still (the pointer rests in the middle: the
# splash is looked at left of it).
sdl_started() {
  local size w h px
  size=$(look shot "$1" size 2>/dev/null) || return 1
  read -r w h <<<"$size"
  px=$(look shot "$1" pixel $((w - 3)) 3 $((w / 2 - 100)) $((h / 2 - 40)) 46 140 2>/dev/null) || return 1
  read -r _ desk splash paste < <(printf '%s\n' "$px" | sed 's/ /,/g' | tr '\n' ' ')
  [ "$splash" = "$desk" ] && [ "$paste" != "$desk" ] &&
    look shot "$1" still 20 120 80 160 >/dev/null
}
# Whether the start's splash window has gone: the program has no normal window on the
# desktop besides its main window `main` (one look, however many windows there are).
splash_gone() { ! look typed OrvelCalc NORMAL | grep -qvix "$(hex "$main")"; }
# The first window whose name matches, whether a window is viewable, a window id in hex.
named() { xdotool search --name "$1" 2>/dev/null | head -1; }
# xwininfo on window WINDOW (its options after it), and nothing where WINDOW is no window
# id: xwininfo given none waits for a click on a window, for ever in a test.
window_info() { [[ "$1" =~ ^(0x[0-9a-fA-F]+|[0-9]+)$ ]] && xwininfo -id "$@" 2>/dev/null; }
viewable() { [[ "$1" =~ ^(0x[0-9a-fA-F]+|[0-9]+)$ ]] && look viewable "$1"; }
# A window's outer corner on the root: X Y (nothing for a window that is not there).
corner() { [[ "$1" =~ ^(0x[0-9a-fA-F]+|[0-9]+)$ ]] && look corner "$1"; }
hex() { printf '0x%x' "$1"; }

# The calculator takes the keyboard (a click on its caption at the array caption: X Y),
# opens its options window (Ctrl+O) and waits until it holds the keyboard and rests; sets
# options. Needs main set to the main window.
open_options() {
  xdotool mousemove "${caption[@]}" click 1
  poll holds_keyboard "$main" || fail "a click on the caption did not give the calculator the keyboard"
  settled "$main" || fail "the main window did not settle"
  xdotool key ctrl+o
  options=
  poll eval 'options=$(named "^Options$"); [ -n "$options" ] && viewable "$options" && holds_keyboard "$options"' ||
    fail "Ctrl+O did not open the options window with the keyboard"
  settled "$options" || fail "the options window did not settle"
}
