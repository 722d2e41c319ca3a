#!/usr/bin/env bash
# Removes an installation that `cmake --install` made: every file its manifest lists, then
# every folder of the installation prefix that removing them left empty (the program's
# share/orvelcalc, bin, the manual page's and the desktop entry's folders, the icon
# theme's size folders), up to the prefix itself, which stays. A folder that still holds
# anything (another program's files) stays as it is.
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
# The folders whose entries go (each file's folder): where the user may not change them
# and is not root, the removal runs again through sudo.
mapfile -t installed_folders < <(sed -n 's|/[^/]*$||p' "$manifest" | sort -u)
if owner_needed "$prefix" "${installed_folders[@]}"; then
  as_root "$here/uninstall.sh" "$(realpath "$manifest")"
  exit
fi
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
