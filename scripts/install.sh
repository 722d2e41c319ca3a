#!/usr/bin/env bash
# Installs the built program (`./run.sh --version` builds what the installation copies)
# into a prefix, /usr/local unless one is given, stripped of its debugging information:
# `cmake --install`, with sudo unless you are root or may write the prefix.
# scripts/uninstall.sh removes it again, by the manifest this writes into the build folder
# (install_manifest.txt, the files) and the record beside it (install_manifest.folders.txt,
# the folders this installation made, which did not exist before it).
# Usage: scripts/install.sh [PREFIX] [BUILD]   (default /usr/local and the project's build/)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/as-owner.sh"
prefix=${1:-/usr/local}
build=${2:-"$here/../build"}
[ -x "$build/src/orvelcalc" ] || {
  echo "install.sh: no program built in $build (./run.sh --version builds it)" >&2
  exit 2
}
build=$(cd "$build" && pwd)
# A relative prefix means the same folder for the trial below, through sudo and for cmake.
case "$prefix" in
  /*) ;;
  *) prefix=$PWD/$prefix ;;
esac
# The manifest and the record are written into the build folder, so that one is written too.
if owner_needed "$prefix" "$build"; then
  as_root "$here/install.sh" "$prefix" "$build"
  exit
fi

install=(cmake --install "$build" --strip --prefix "$prefix")
manifest=$build/install_manifest.txt
record=$(folders_record "$manifest")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Which folders the installation makes: a trial installation into a folder of its own
# (DESTDIR) makes every folder the real one puts a file in; those that do not exist yet
# in the real place are the ones the real installation makes. The trial's manifest
# replaces the build's for a moment: the one before is put back if the real one fails.
[ ! -f "$manifest" ] || cp -p -- "$manifest" "$work/manifest"
put_back_manifest() {
  if [ -f "$work/manifest" ]; then cp -p -- "$work/manifest" "$manifest"; else rm -f -- "$manifest"; fi
}
if ! DESTDIR="$work/trial" "${install[@]}" >"$work/trial.out" 2>&1; then
  cat "$work/trial.out" >&2
  put_back_manifest
  exit 1
fi
made=()
while IFS= read -r -d '' folder; do
  folder=${folder#"$work/trial"}
  [ -e "$folder" ] || [ -L "$folder" ] || made+=("$folder")
done < <(find "$work/trial" -mindepth 1 -type d -print0)

status=0
"${install[@]}" || status=$?
[ "$status" = 0 ] || put_back_manifest
# The record keeps the folders an earlier installation made that still stand (an
# installation over an earlier one makes none of them again) and adds this one's.
{
  if [ -f "$record" ]; then
    while IFS= read -r folder || [ -n "$folder" ]; do
      [ ! -d "$folder" ] || printf '%s\n' "$folder"
    done <"$record"
  fi
  for folder in "${made[@]}"; do
    [ ! -d "$folder" ] || printf '%s\n' "$folder"
  done
} | sort -u >"$work/record"
if [ -s "$work/record" ]; then
  cp -- "$work/record" "$record"
else
  rm -f -- "$record"
fi
exit "$status"
