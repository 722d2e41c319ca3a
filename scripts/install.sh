#!/usr/bin/env bash
# Installs the built program (`./run.sh --version` builds what the installation copies)
# into a prefix, /usr/local unless one is given, stripped of its debugging information:
# `cmake --install`, with sudo unless you are root or may write the prefix.
# scripts/uninstall.sh removes it again, by the manifest this writes into the build folder.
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
# The manifest is written into the build folder, so that one is written too.
install=(cmake --install "$build" --strip --prefix "$prefix")
if owner_needed "$prefix" "$build"; then
  as_root "${install[@]}"
else
  "${install[@]}"
fi
