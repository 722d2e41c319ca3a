#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with, when any is missing.
# Quiet and quick when everything is present.
set -euo pipefail
packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libpng-dev libgif-dev libfreetype-dev libfontconfig-dev
  libsdl2-dev
  libx11-dev libxext-dev libxrandr-dev libxfixes-dev libxcursor-dev libxtst-dev libxi-dev
  libpixman-1-dev libdeflate-dev
  fonts-liberation fonts-dejavu-core
  xvfb xauth xdotool x11-utils openbox xcompmgr
  time strace util-linux
  desktop-file-utils xdg-utils xclip
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
