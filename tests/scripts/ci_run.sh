#!/usr/bin/env bash
# .ci/run runs ./test.sh from a fresh clone of the checkout's commit in a folder of mode 700
# that goes when the run ends, and ends with ./test.sh's status: a checkout of a small
# repository of its own, with .ci/run and a test.sh that notes where it ran and ends with
# status 3, and a change that is not committed (which the clone does not have).
# Usage: ci_run.sh SOURCE_FOLDER
set -u
source_folder=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
command -v git >/dev/null || { echo "SKIP: no git"; exit 77; }

repo="$work/checkout"
mkdir -p "$repo/.ci"
cp -- "$source_folder/.ci/run" "$repo/.ci/run"
cat >"$repo/test.sh" <<TEST
#!/usr/bin/env bash
{
  echo "folder \$PWD"
  echo "mode \$(stat -c %a "\$(dirname "\$PWD")")"
  echo "committed \$(cat committed.txt 2>/dev/null)"
  echo "uncommitted \$(cat uncommitted.txt 2>/dev/null)"
} >"$work/noted"
exit 3
TEST
chmod 755 "$repo/test.sh"
echo yes >"$repo/committed.txt"
git -C "$repo" init --quiet
git -C "$repo" add .
git -C "$repo" -c user.name=test -c user.email=test@example.invalid commit --quiet -m start ||
  fail "git commit failed"
echo yes >"$repo/uncommitted.txt"

out=$("$repo/.ci/run" 2>&1)
status=$?
[ "$status" = 3 ] || fail ".ci/run ended with $status, not test.sh's 3: $out"
noted() { sed -n "s/^$1 //p" "$work/noted" 2>/dev/null; }
folder=$(noted folder)
[ -n "$folder" ] || fail "test.sh did not run: $out"
[ "$folder" != "$repo" ] || fail "test.sh ran in the checkout itself, not in a clone"
[ "$(noted mode)" = 700 ] || fail "the clone's folder has mode $(noted mode), not 700"
[ "$(noted committed)" = yes ] || fail "the clone lacks the committed file"
[ -z "$(noted uncommitted)" ] || fail "the clone has the file that was not committed"
[ -z "$folder" ] || [ ! -e "$folder" ] || fail "the clone $folder stayed after the run"
[ -z "$folder" ] || [ ! -e "$(dirname "$folder")" ] || fail "the clone's folder stayed after the run"

[ "$failures" -eq 0 ] || exit 1
echo "PASS: .ci/run runs ./test.sh in a fresh clone in a folder of mode 700 and ends with its status"
