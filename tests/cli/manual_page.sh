#!/usr/bin/env bash
# The manual page and --help tell the same command line: the same synopsis, the same
# options in the same order, the same environment variables, and the page's version is
# the one --version reports. Every option the page names is one the program takes (not
# refused as unknown). A maintainer who adds an option to one and not the other is told
# here which is missing where.
# The README's table of variables names the same ones too (its rows that start with the
# program's prefix; the system's variables below them are not the program's own).
# Usage: manual_page.sh PROGRAM [PAGE [README]]
set -uo pipefail
program=$1
page=${2:-"$(dirname "$0")/../../build/src/orvelcalc.1"}
readme=${3:-"$(dirname "$0")/../../README.md"}
work=$(mktemp -d "${TMPDIR:-/tmp}/orvelcalc-manual-page.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# The program run with nothing of the user's: no display, its folders in the work folder.
run() {
  env -i PATH="$PATH" HOME="$work" ORVELCALC_HOME="$work/home" XDG_DATA_HOME="$work/data" \
    XDG_RUNTIME_DIR="$work/run" TMPDIR="$work/tmp" DISPLAY=:65000 ORVELCALC_PRESENTER=x11 \
    ${ASAN_OPTIONS:+"ASAN_OPTIONS=$ASAN_OPTIONS"} ${UBSAN_OPTIONS:+"UBSAN_OPTIONS=$UBSAN_OPTIONS"} \
    timeout 60 "$program" "$@" </dev/null
}
mkdir -p "$work/run" "$work/tmp"
usage=$(run --help) || { echo "FAIL: --help did not answer"; exit 1; }
version=$(run --version) || { echo "FAIL: --version did not answer"; exit 1; }

# The text of one section of the page (between ".SH NAME" and the next ".SH"), each macro
# line as it reads: the arguments of .B and .I joined by blanks, those of the alternating
# macros (.BR, .RB, .IR, ...) joined without; ".br" ends a line, ".TP" starts an entry
# whose first line is marked with "> "; escapes for '-' and font changes undone.
section() {
  awk -v want="$1" '
    function args(line,    out, n, c, i, quoted, cur, have) {
      n = 0; cur = ""; quoted = 0; have = 0
      for (i = 1; i <= length(line); i++) {
        c = substr(line, i, 1)
        if (c == "\"") { quoted = !quoted; have = 1; continue }
        if (c == " " && !quoted) { if (have) { out[++n] = cur; cur = ""; have = 0 } continue }
        cur = cur c; have = 1
      }
      if (have) out[++n] = cur
      A_n = n
      for (i = 1; i <= n; i++) A[i] = out[i]
    }
    function text(line,    macro, rest, sep, i, s) {
      if (line !~ /^\./) return line
      macro = line; sub(/ .*/, "", macro)
      rest = substr(line, length(macro) + 2)
      sep = (macro == ".B" || macro == ".I") ? " " : ""
      args(rest)
      s = ""
      for (i = 1; i <= A_n; i++) s = s (i > 1 ? sep : "") A[i]
      return s
    }
    /^\.SH / { on = ($0 == ".SH " want); next }
    !on { next }
    /^\.(TP|PP|SS)/ { if (cur != "") print cur; cur = ""; entry = ($0 ~ /^\.TP/); next }
    /^\.br/ { if (cur != "") print cur; cur = ""; next }
    {
      t = text($0)
      gsub(/\\-/, "-", t); gsub(/\\f[BIRP]/, "", t)
      if (entry) { print "> " t; entry = 0; next }
      cur = (cur == "" ? t : cur " " t)
    }
    END { if (cur != "") print cur }
  ' "$page"
}

compare() {
  local what=$1 from_page=$2 from_program=$3 option=${4:---help}
  if [ "$from_page" != "$from_program" ]; then
    echo "FAIL: the $what differ"
    echo "  manual page:"; sed 's/^/    /' <<<"$from_page"
    echo "  $option:"; sed 's/^/    /' <<<"$from_program"
    failures=$((failures + 1))
  fi
}

# The synopsis: the page's lines, and the usage's first lines after "Usage:".
page_synopsis=$(section SYNOPSIS)
help_synopsis=$(awk 'NR == 1 { sub(/^Usage: */, ""); print; next }
                     /^ +orvelcalc / { sub(/^ +/, ""); print; next } { exit }' <<<"$usage")
compare "synopses" "$page_synopsis" "$help_synopsis"

# The options: the first line of every entry of OPTIONS, and every line of the usage that
# starts with an option (its names up to the two blanks before the description).
page_options=$(section OPTIONS | sed -n 's/^> //p')
help_options=$(sed -n 's/^  \(-[^ ,]*\(, -[^ ,]*\)*\)  .*/\1/p' <<<"$usage")
compare "options" "$page_options" "$help_options"
[ -n "$page_options" ] || { echo "FAIL: the manual page names no option"; failures=$((failures + 1)); }

# The environment variables: the entries of ENVIRONMENT, and the names under the usage's
# "Environment:".
page_environment=$(section ENVIRONMENT | sed -n 's/^> //p')
help_environment=$(awk '/^Environment:/ { on = 1; next } on && /^  [A-Z_]+ / { print $1 }
                        on && /^[^ ]/ { on = 0 }' <<<"$usage")
compare "environment variables" "$page_environment" "$help_environment"
[ -n "$page_environment" ] || { echo "FAIL: the manual page names no variable"; failures=$((failures + 1)); }
# The README's rows "| `NAME` | what it does |" of the variables --help lists, by the
# prefix they share.
prefix=$(head -n 1 <<<"$help_environment" | sed 's/_.*/_/')
readme_environment=$(sed -n "s/^| \`\(${prefix}[A-Z_]*\)\` |.*/\1/p" "$readme")
compare "environment variables of the README" "$readme_environment" "$help_environment" \
  "--help (the README's table above)"

# The version in the page's title line: .TH NAME SECTION DATE "Orvel Calculator X" ...
page_version=$(awk '/^\.TH / { n = split($0, q, "\""); print q[4]; exit }' "$page")
compare "versions" "$page_version" "$version" --version

# Every name the page gives an option is taken: whatever else it answers (-tray finds no
# display here), it is not an unknown option.
while IFS= read -r entry; do
  IFS=',' read -ra names <<<"$entry"
  for name in "${names[@]}"; do
    name=${name# }
    err=$(run "$name" 2>&1 >/dev/null)
    if grep -q "unknown option" <<<"$err"; then
      echo "FAIL: the manual page's option '$name' is refused: $err"
      failures=$((failures + 1))
    fi
  done
done <<<"$page_options"

[ "$failures" -eq 0 ] || exit 1
echo "the manual page and --help name the same options, variables and version"
