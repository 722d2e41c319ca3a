#!/usr/bin/env bash
# Removes an installation that `cmake --install` made: every file its manifest lists, then
# every folder of the installation prefix that removing them left empty (the program's
# share/orvelcalc, bin, the manual page's and the desktop entry's folders, the icon
# theme's size folders), up to the prefix itself, which stays. A folder that still holds
# anything (another program's files) stays as it is.
# Usage: scripts/uninstall.sh [MANIFEST]   (default build/install_manifest.txt; with sudo
#        for a prefix the user cannot write, such as /usr/local)
set -euo pipefail
manifest=${1:-"$(dirname "$0")/../build/install_manifest.txt"}
[ -r "$manifest" ] || { echo "uninstall.sh: no manifest at $manifest (install with cmake --install first)" >&2; exit 2; }
# The prefix: the folder that holds bin/orvelcalc.
program=$(grep -m1 '/bin/orvelcalc$' "$manifest" || true)
[ -n "$program" ] || { echo "uninstall.sh: $manifest lists no bin/orvelcalc" >&2; exit 2; }
prefix=${program%/bin/orvelcalc}
folders=()
while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  rm -f -- "$file"
  folders+=("${file%/*}")
done <"$manifest"
# Deepest folders first, each with the parents it leaves empty, below the prefix.
printf '%s\n' "${folders[@]}" | sort -ru | while IFS= read -r folder; do
  while [ "$folder" != "$prefix" ] && [ "${folder#"$prefix"/}" != "$folder" ] &&
    rmdir -- "$folder" 2>/dev/null; do
    folder=${folder%/*}
  done
done
echo "removed the installation in $prefix"
