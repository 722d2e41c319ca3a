#!/usr/bin/env bash
# The command line of a Linux program: --help and -h print the usage (naming -tray) and
# --version the version, both on standard output with status 0, each only when it stands
# alone; an unknown option or any other argument, an option given twice and --help or
# --version in company are refused with one line on standard error naming the cause and
# status 2, whatever the order of the arguments. None of them needs a display (DISPLAY
# names one where no X server runs), makes the program folder, or makes anything in the
# runtime or temporary folder, where the one-copy lock and its socket live.
# Usage: command_line.sh PROGRAM
set -uo pipefail
program=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/orvelcalc-command-line.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
version=$(sed -n 's/^project(OrvelCalculator VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")

# Each case: a name, the arguments (separated by '|' after the first field), the status,
# and a pattern the whole standard output must match and one for standard error.
usage_re='^Usage: orvelcalc \[-tray\]'$'\n''.*-tray .*-h, --help.*--version'
run_case() {
  local name=$1 status_want=$2 out_re=$3 err_want=$4
  shift 4
  mkdir -p "$work/run" "$work/tmp"
  rm -rf "$work/home" "$work/run/"* "$work/tmp/"*
  env -i PATH="$PATH" HOME="$work" ORVELCALC_HOME="$work/home" XDG_DATA_HOME="$work/data" \
    XDG_RUNTIME_DIR="$work/run" TMPDIR="$work/tmp" DISPLAY=:65000 \
    ${ASAN_OPTIONS:+"ASAN_OPTIONS=$ASAN_OPTIONS"} ${UBSAN_OPTIONS:+"UBSAN_OPTIONS=$UBSAN_OPTIONS"} \
    "$program" "$@" >"$work/out" 2>"$work/err" </dev/null
  local status=$? problem=''
  local out err
  out=$(cat "$work/out")
  err=$(cat "$work/err")
  [ "$status" -eq "$status_want" ] || problem+=" status $status, not $status_want;"
  if [ -n "$out_re" ]; then
    [[ "$out" =~ $out_re ]] || problem+=" standard output differs;"
  else
    [ -z "$out" ] || problem+=" wrote to standard output;"
  fi
  [ "$err" = "$err_want" ] || problem+=" standard error differs;"
  [ -e "$work/home" ] && problem+=" made the program folder;"
  [ -e "$work/data" ] && problem+=" made the user's data folder;"
  [ -n "$(find "$work/run" "$work/tmp" -mindepth 1)" ] && problem+=" left files in the runtime or temporary folder;"
  if [ -n "$problem" ]; then
    echo "FAIL ($name):$problem"
    echo "  out: ${out//$'\n'/$'\n'       }"
    echo "  err: ${err//$'\n'/$'\n'       }"
    failures=$((failures + 1))
  fi
}

hint=' (orvelcalc --help lists the options)'
run_case '--help' 0 "$usage_re" '' --help
run_case '-h' 0 "$usage_re" '' -h
run_case '--version' 0 "^Orvel Calculator ${version//./\\.}\$" '' --version
run_case 'unknown option' 2 '' "orvelcalc: unknown option '--bogus'$hint" --bogus
run_case 'unknown option after --help' 2 '' "orvelcalc: unknown option '--bogus'$hint" --help --bogus
run_case 'unknown option after -tray' 2 '' "orvelcalc: unknown option '-x'$hint" -tray -x --help
run_case '-tray in capitals' 2 '' "orvelcalc: unknown option '-TRAY'$hint" -TRAY
run_case 'an option with a line break' 2 '' "orvelcalc: unknown option '--a\\x0Ab'$hint" $'--a\nb'
run_case 'an empty argument' 2 '' "orvelcalc: unexpected argument '': the calculator opens no file$hint" -tray ''
run_case 'a file name' 2 '' "orvelcalc: unexpected argument 'notes.txt': the calculator opens no file$hint" notes.txt
run_case '-tray twice' 2 '' "orvelcalc: '-tray' is given twice$hint" -tray -tray
run_case '--version twice' 2 '' "orvelcalc: '--version' is given twice$hint" --version --version
run_case '--help after -tray' 2 '' "orvelcalc: '--help' stands alone, not with '-tray'$hint" -tray --help
run_case '--version with --help' 2 '' "orvelcalc: '--version' stands alone, not with '--help'$hint" --version --help
run_case '-h with --help' 2 '' "orvelcalc: '-h' stands alone, not with '--help'$hint" -h --help

[ "$failures" -eq 0 ] || exit 1
echo "every argument is answered without a display"
