#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with, when any is missing.
# Quiet and quick when everything is present: once every package was found, a stamp
# (.cache/install-deps.stamp, holding the package list) says so until dpkg's status file
# changes (an installation or removal of any package) or the list below does; while the
# stamp holds, nothing is asked of dpkg at all.
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(
  cmake ninja-build g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libpng-dev libgif-dev libfreetype-dev libfontconfig-dev
  libsdl2-dev
  libx11-dev libxext-dev libxrandr-dev libxfixes-dev libxdamage-dev libxcursor-dev libxtst-dev libxi-dev
  libpixman-1-dev libdeflate-dev
  fonts-liberation fonts-dejavu-core
  xvfb xauth xdotool x11-utils openbox xcompmgr
  time strace util-linux
  desktop-file-utils xdg-utils xclip
)
stamp=.cache/install-deps.stamp
dpkg_status=/var/lib/dpkg/status
wanted="${packages[*]}"

if [ -f "$stamp" ] && [ "$stamp" -nt "$dpkg_status" ]; then
  checked=''
  IFS= read -r checked <"$stamp" || true
  [ "$checked" = "$wanted" ] && exit 0
fi

# One question to dpkg for the whole list: the packages it knows as installed.
declare -A installed=()
while read -r name status; do
  [ "$status" = "install ok installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# Written after the installation, so the stamp is newer than the status file it changed.
mkdir -p "$(dirname "$stamp")"
printf '%s\n' "$wanted" >"$stamp"
