#!/usr/bin/env bash
# The main window's keyboard on an X desktop (a virtual display with a window manager,
# started by the script) as a person types, key by key through the X server (xdotool), on
# the presenter PRESENTER (x11 or sdl). One table: each row starts from a cleared
# calculator (C, MC, the decimal system, degrees), types the row's start keys and then the
# keys it is about, and reads the display back through the desktop's clipboard (Ctrl+C,
# pressed and read by one look). Every key acts once and only once: a key pressed with Ctrl or Alt is a command
# and types no character besides (Ctrl+2 squares and types no "2", Ctrl+minus takes from
# the memory and subtracts nothing).
# PART "windows" (the x11 presenter, whose windows are the desktop's) drives the rows that
# show or open windows instead: each acts once (Ctrl+E and Ctrl+H toggle their window, the
# tools and dialogs open one window, which closes again), Super+K in the options window's
# hot-key box keeps no hot key, the context-menu key opens the log's menu, and Insert
# writes one separator line into the log, which the program keeps in log.txt when it ends.
# PART "table1" and "table2" type every other row of the table (the odd rows, the even
# rows), so that the table's two halves run side by side as two tests.
# PART "comma" types the rows of the separator keys with the program in a locale whose
# decimal separator is a comma (de_DE.UTF-8, made by localedef into the test's own
# folder): there the comma key and the keypad's separator key press the separator key as
# the point does (in the plain locale of the table above, the comma is no key).
# Usage: keyboard_table.sh PROGRAM PRESENTER [PART] (PART: table, the default, table1,
# table2, comma or windows).
# Exit 77 (skipped) where a tool it needs is missing.
set -uo pipefail
program=$1
presenter=$2
part=${3:-table}
here=$(dirname "$0")
. "$here/xvfb.sh"
need Xvfb openbox xdotool xprop xwininfo xclip
start_work

step=start
fail() { fail_on_desktop "$presenter, $part, $step" "$*" "input=$work/input.log:40"; }

# The comma locale: the system's locale data compiled into the test's folder (LOCPATH),
# whatever locales the machine has made.
locale_env=()
if [ "$part" = comma ]; then
  need localedef locale
  [ -f /usr/share/i18n/locales/de_DE ] ||
    { echo "SKIP: no locale source de_DE (the package locales has it)"; exit 77; }
  step="locale"
  mkdir "$work/locale"
  localedef -i de_DE -f UTF-8 "$work/locale/de_DE.UTF-8" >"$work/localedef.out" 2>&1 ||
    fail "localedef could not make de_DE.UTF-8: $(tail -n 5 "$work/localedef.out")"
  [ "$(LOCPATH="$work/locale" LC_ALL=de_DE.UTF-8 locale decimal_point 2>/dev/null)" = "," ] ||
    fail "the locale made has no decimal comma"
  locale_env=(LOCPATH="$work/locale" LC_ALL=de_DE.UTF-8)
fi

fresh_desktop bare 1280x1024x24
# Logging on: the log shows what each key did.
printf '[Log]\r\nEnabled=1\r\n' >"$work/home/OrvelCalc.ini"
start_program_on "$presenter" "${locale_env[@]}"

# ---- The display, read back ----------------------------------------------------------------
clipboard() { xclip -o -selection clipboard 2>/dev/null; }
# Gives the desktop's clipboard to xclip with TEXT and waits until it holds it (xclip stays
# to serve it, away from the test's output, until another client takes the clipboard).
clipboard_holds() {
  local text=$1
  printf '%s' "$text" | xclip -selection clipboard >/dev/null 2>&1
  poll eval '[ "$(clipboard)" = "$text" ]' || fail "xclip did not take the clipboard"
}
# The number the display shows: Ctrl+C copies it over the clipboard that one look holds,
# which then reads what the program gives for it ("<nothing copied>" where it took no
# clipboard).
display() { look copy || echo "<nothing copied>"; }

# How many times the program took a Shift key down from its queue.
shift_downs() { grep -c '^WM_KEYDOWN 16 ' "$work/input.log" 2>/dev/null; }

# ---- Rows that end in a number on the display ----------------------------------------------
# keys: xdotool's key names, typed one after the other (a name with "+" is a combination);
# "clip:TEXT" in the start keys gives the desktop's clipboard TEXT first. The start state of
# every row: the decimal system, degrees, C and MC (x^2 and x^3 make their number the
# first operand: 3 + 11 x^2 = is 11 + 121). A display "copied:TEXT" is read from the
# clipboard as the row's own keys left it.
reset_keys="F6 F2 Escape ctrl+l"
table() {
  cat <<'EOF'
# name                | start keys                   | keys                  | display
digits                |                              | 1 2 0                 | 120
add and Enter         | 1 plus 2                     | Return                | 3
subtract              | 7 minus 2                    | equal                 | 5
multiply              | 4 asterisk 5                 | Return                | 20
divide                | 9 slash 2                    | Return                | 4.5
decimal separator     | 1 period 5                   | plus 1 Return         | 2.5
square root @         | 8 1                          | at                    | 9
cube root #           | 2 7                          | numbersign            | 3
percent %             | 2 0 0 plus 1 0               | percent               | 20
factorial !           | 5                            | exclam                | 120
Ctrl+2 squares        | 1 2                          | ctrl+2                | 144
Ctrl+3 cubes          | 4                            | ctrl+3                | 64
Ctrl+2 in a sum       | 3 plus 1 1                   | ctrl+2 Return         | 132
Ctrl+Shift+2 nothing  | 1 2                          | ctrl+shift+2          | 12
Ctrl+Shift+3 nothing  | 1 2                          | ctrl+shift+3          | 12
Alt+2 nothing         | 1 2                          | alt+2                 | 12
Alt+minus nothing     | 8                            | alt+minus 2 Return    | 82
memory M+ M- MR       | 9 ctrl+a Escape 3            | ctrl+minus Escape ctrl+r | 6
Ctrl+minus once       | 5                            | ctrl+minus 2 Return   | 52
Ctrl+minus in a sum   | 8 ctrl+a minus 2             | ctrl+minus Return     | 6
MC                    | 9 ctrl+a Escape              | ctrl+l ctrl+r         | 0
Ctrl+R recalls        | 7 ctrl+a Escape 1            | ctrl+r                | 7
N ln                  | 1                            | n                     | 0
L log                 | 1 0 0                        | l                     | 2
F9 sign               | 5                            | F9                    | -5
R reciprocal          | 4                            | r                     | 0.25
Y power               | 2 y 5                        | Return                | 32
Backspace             | 1 2 3                        | BackSpace             | 12
Esc clears all        | 1 2 plus 3                   | Escape 4 Return       | 4
Delete clears entry   | 1 2 plus 3                   | Delete 4 Return       | 16
letter C in decimal   | 1 2                          | c                     | 12
Ctrl+C copies         | 4 2                          | ctrl+c                | 42
Ctrl+Insert copies    | 9                            | ctrl+Insert           | copied:9
Ctrl+V pastes         | clip:31                      | ctrl+v                | 31
Shift+Insert pastes   | clip:57                      | shift+Insert          | 57
F5 hexadecimal        | 2 5 5                        | F5                    | FF
hex digits A to F     | F5                           | a b c d e f           | ABCDEF
F7 octal              | 6 4                          | F7                    | 100
F8 binary             | 5                            | F8                    | 101
F6 back to decimal    | F5 f f                       | F6                    | 255
comma is no key       | 1 comma 5                    | plus 1 Return         | 16
EOF
}
# The separator keys in the comma locale (PART comma): the display and the clipboard
# write the comma. Num Lock is on for the keypad's rows (the first of them turns it on).
comma_table() {
  cat <<'EOF'
# name                | start keys                   | keys                  | display
comma separator       | 1 comma 5                    | asterisk 2 Return     | 3
comma shown           | 1 comma 2 5                  | plus 1 Return         | 2,25
point separator       | 1 period 5                   | asterisk 2 Return     | 3
keypad separator      | Num_Lock KP_1 KP_Decimal KP_5 | KP_Multiply KP_2 KP_Enter | 3
keypad shown          | KP_2 KP_Decimal KP_5         | KP_Add KP_1 KP_Enter  | 3,5
EOF
}

# A cell's words, one space apart, into the variable NAME (no subshell for each cell).
words() {
  local -a w
  read -r -a w <<<"$2"
  printf -v "$1" '%s' "${w[*]}"
}
# Types every row of the table and reads the display back after each.
check_table() {
  step="keyboard table"
  local half='' row=0
  [[ "$part" != table? ]] || half=${part#table}
  rows=0
  wrong=()
  while IFS='|' read -r name start keys want; do
    words name "$name"
    [ -z "$name" ] || [[ "$name" == \#* ]] && continue
    row=$((row + 1))
    [ -z "$half" ] || [ $((row % 2)) = $((half % 2)) ] || continue
    words start "$start"
    words keys "$keys"
    words want "$want"
    [[ "$want" == copied:* ]] && clipboard_holds "<mark>"
    pasting=
    if [[ "$start" == clip:* ]]; then
      clipboard_holds "${start#clip:}"
      start=""
      pasting=yes
    fi
    [ -z "$pasting" ] || shifts=$(shift_downs)
    # shellcheck disable=SC2086
    xdotool key $reset_keys $start $keys
    # A paste reads the desktop's clipboard while the program handles its key: the test
    # waits until it has, before it gives the clipboard a mark to read the display with
    # (a Shift after the row's keys is taken from the queue only once they were handled).
    if [ -n "$pasting" ]; then
      shifts=$((shifts + $(grep -io shift <<<"$keys" | wc -l) + 1))
      xdotool key Shift_R
      poll eval '[ "$(shift_downs)" -ge "$shifts" ]' || fail "$name: the program did not take the keys"
    fi
    if [[ "$want" == copied:* ]]; then
      want=${want#copied:}
      poll eval '[ "$(clipboard)" != "<mark>" ]' || fail "$name: nothing was copied"
      got=$(clipboard)
    else
      got=$(display)
    fi
    rows=$((rows + 1))
    # Every row is tried: a failure names all the rows that went wrong.
    [ "$got" = "$want" ] || wrong+=("$name: [$start] then [$keys] shows \"$got\", not \"$want\"")
  done < <(if [ "$part" = comma ]; then comma_table; else table; fi)
  [ "${#wrong[@]}" = 0 ] || fail "${#wrong[@]} of $rows rows went wrong:$(printf '\n  %s' "${wrong[@]}")"
  echo "ok: $step, $rows rows (${SECONDS} s)"
}
if [[ "$part" == table* ]] || [ "$part" = comma ]; then
  check_table
  echo "PASS"
  exit 0
fi

# ---- Rows that show or open windows (x11: each window is one of the desktop's) ------------------
# The program's windows with a title that show: a window counts by what it shows (the log
# and the scientific keypad, hidden, are there but off the screen); a skinned window's
# frame is an untitled window of its own.
shown() { look shows "$1"; }
program_windows() { look titled OrvelCalc | sort; }
log= scientific=
poll eval 'log=$(named "^Log"); scientific=$(named "^Scientific$"); [ -n "$log" ] && [ -n "$scientific" ]' ||
  fail "no log or scientific window"

step="toggles"
# Ctrl+E and Ctrl+H each toggle their window once: pressed twice, it is back as it was.
for row in "ctrl+e $scientific" "ctrl+h $log"; do
  read -r key window <<<"$row"
  for press in 1 2; do
    was=$(shown "$window" && echo shown || echo hidden)
    xdotool key "$key"
    poll eval '[ "$(shown "$window" && echo shown || echo hidden)" != "$was" ]' ||
      fail "$key (press $press) left its window $was"
    # A second toggle would come at once: the window stays as it went.
    sleep 0.5
    [ "$(shown "$window" && echo shown || echo hidden)" != "$was" ] || fail "$key acted twice"
  done
done
mark

step="windows"
# Each key opens one window of the program's, which closes again; the main window then has
# the keyboard again.
for key in ctrl+q shift+a ctrl+w shift+r ctrl+g ctrl+o ctrl+s F1; do
  before=$(program_windows)
  xdotool key "$key"
  opened=
  poll eval 'opened=$(comm -13 <(echo "$before") <(program_windows)); [ -n "$opened" ]' ||
    fail "$key opened no window"
  sleep 0.5
  opened=$(comm -13 <(echo "$before") <(program_windows))
  [ "$(echo "$opened" | wc -l)" = 1 ] || fail "$key opened more than one window: $opened"
  poll holds_keyboard "$opened" || fail "the window of $key did not take the keyboard"
  # The desktop's close (Alt+F4).
  title=$(xdotool getwindowname "$opened" 2>/dev/null)
  xdotool key alt+F4
  poll eval '! shown "$opened"' || fail "the window of $key (\"$title\") did not close"
  # It leaves the screen and hands the keyboard back as its fade starts, and is gone when
  # the fade ends.
  poll eval '! window_info "$opened" >/dev/null' || fail "the window of $key (\"$title\") did not go"
  echo "  $key: \"$title\""
  poll holds_keyboard "$main" || fail "the main window did not take the keyboard back after $key"
done
mark

step="hot-key box"
# Super+K pressed in the options window's hot-key box: Super is no hot-key modifier, so the
# box keeps nothing (never a bare K, which would take every K typed on the desktop), and
# OK saves no hot key. The General page: the hot-key box at 40, 132 (129 wide), OK at
# 208, 240 (73 by 25), from the window's corner.
xdotool key ctrl+o
options=
poll eval 'options=$(named "^Options$"); [ -n "$options" ] && viewable "$options"' ||
  fail "Ctrl+O did not open the options window"
settled "$options" || fail "the options window did not settle"
read -r ox oy _ _ < <(geometry "$options")
xdotool mousemove $((ox + 100)) $((oy + 142)) click 1
poll holds_keyboard "$options" || fail "the options window did not take the keyboard"
ks=$(grep -c '^WM_KEYDOWN 75 ' "$work/input.log")
xdotool key super+k
poll eval '[ "$(grep -c "^WM_KEYDOWN 75 " "$work/input.log")" -gt "$ks" ]' ||
  fail "Super+K did not reach the hot-key box"
xdotool mousemove $((ox + 244)) $((oy + 252)) click 1
poll eval '! viewable "$options"' || fail "OK did not close the options window"
# The window leaves the screen and hands the keyboard to the main window as its fade
# starts, and is gone when the fade ends.
poll eval '! window_info "$options" >/dev/null' || fail "the options window did not go after OK"
hotkey=$(tr -d '\r' <"$work/home/OrvelCalc.ini" | sed -n 's/^HotKey=//p')
[ "$hotkey" = None ] || fail "Super+K in the hot-key box saved HotKey=$hotkey, not None"
poll holds_keyboard "$main" || fail "the main window did not take the keyboard back"
mark

step="context-menu key"
xdotool key Menu
popup=
poll menu_open || fail "the context-menu key opened no menu"
xdotool key Escape
poll menu_closed || fail "Esc did not close the log's menu"
mark

step="Insert"
# 12 Ctrl+2 writes 12^2=144 into the log, once; Insert a separator line after it.
xdotool key 1 2 ctrl+2 Insert
# The log is kept in log.txt when the program ends.
sleep 0.5
end_program
dashes=$(printf -- '-%.0s' $(seq 47))
[ "$(grep -c -x -- "$dashes" "$work/home/log.txt" 2>/dev/null)" = 1 ] ||
  fail "log.txt holds $(grep -c -x -- "$dashes" "$work/home/log.txt" 2>/dev/null) separator lines, not 1: $(tail -n 5 "$work/home/log.txt" 2>/dev/null)"
[ "$(grep -c -F '12^2=144' "$work/home/log.txt")" = 1 ] || fail "the log does not hold 12^2=144 once"
mark
echo "PASS"
