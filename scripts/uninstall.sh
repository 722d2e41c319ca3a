#!/usr/bin/env bash
# Removes an installation that scripts/install.sh made: every file its manifest lists, then
# the folders the installation made (the record beside the manifest, see folders_record),
# deepest first, each when it is empty. A folder that was there before the installation
# stays, even when empty (the system's share/man), and so does a made one that still
# holds anything (another program's files, or the person's settings and log where the
# prefix's share/orvelcalc is their program folder, as with the prefix ~/.local); the
# record then keeps naming those.
# With sudo unless you are root or may change the installation's folders.
# Usage: scripts/uninstall.sh [MANIFEST]   (default build/install_manifest.txt)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/as-owner.sh"
manifest=${1:-"$here/../build/install_manifest.txt"}
[ -r "$manifest" ] || { echo "uninstall.sh: no manifest at $manifest (install with scripts/install.sh first)" >&2; exit 2; }
# The prefix: the folder that holds bin/orvelcalc.
program=$(grep -m1 '/bin/orvelcalc$' "$manifest" || true)
[ -n "$program" ] || { echo "uninstall.sh: $manifest lists no bin/orvelcalc" >&2; exit 2; }
prefix=${program%/bin/orvelcalc}
record=$(folders_record "$manifest")
# The folders the installation made: absolute paths, each a plain one (no "." or ".."
# part), whatever else the record holds.
made=()
if [ -f "$record" ]; then
  while IFS= read -r folder || [ -n "$folder" ]; do
    case "$folder" in
      /*/ | */./* | */../* | */. | */.. | "") ;;
      /*) made+=("$folder") ;;
    esac
  done <"$record"
fi
# The folders whose entries go (each file's folder, and the folder each made one lies in):
# where the user may not change them and is not root, the removal runs again through sudo.
mapfile -t changed_folders < <({
  sed -n 's|/[^/]*$||p' "$manifest"
  for folder in "${made[@]}"; do printf '%s\n' "${folder%/*}"; done
} | sort -u)
if owner_needed "$prefix" "${changed_folders[@]}"; then
  as_root "$here/uninstall.sh" "$(realpath "$manifest")"
  exit
fi
while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  rm -f -- "$file"
done <"$manifest"
if [ ! -f "$record" ]; then
  echo "uninstall.sh: no record of the folders the installation made ($record):" \
    "the files are removed, every folder stays" >&2
  echo "removed the installed files in $prefix"
  exit 0
fi
# Deepest first: in reverse order a folder comes before the one it lies in.
standing=()
while IFS= read -r folder; do
  [ -n "$folder" ] || continue
  rmdir -- "$folder" 2>/dev/null || [ ! -d "$folder" ] || standing+=("$folder")
done < <(printf '%s\n' "${made[@]}" | sort -ru)
if [ ${#standing[@]} -gt 0 ]; then
  printf '%s\n' "${standing[@]}" | sort >"$record"
  echo "uninstall.sh: kept, as they hold files that are not the installation's:" >&2
  printf '  %s\n' "${standing[@]}" >&2
else
  rm -f -- "$record"
fi
echo "removed the installation in $prefix"
