#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with, when any is missing.
# Quiet and quick when everything is present: once every package was found, a stamp
# (.cache/install-deps.stamp, holding the package list) says so until dpkg's status file
# changes (an installation or removal of any package) or the list below does; while the
# stamp holds, nothing is asked of dpkg at all.
# The look at what is installed reads dpkg's status without its lock, so it answers also
# while another installation runs. A package that waits for its triggers to run (as during
# another installation) is installed. Only a package that is really missing needs apt;
# while another installation holds the package manager's lock it is not asked, and the
# script says so and ends with status 75 (run.sh then starts a program built before).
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
  xvfb xauth xdotool x11-utils openbox xcompmgr tint2 xterm
  time strace util-linux
  desktop-file-utils xdg-utils xclip locales
)
stamp=.cache/install-deps.stamp
dpkg_status=/var/lib/dpkg/status
wanted="${packages[*]}"

if [ -f "$stamp" ] && [ "$stamp" -nt "$dpkg_status" ]; then
  checked=''
  IFS= read -r checked <"$stamp" || true
  [ "$checked" = "$wanted" ] && exit 0
fi

# The exit status when the package manager is busy with another installation.
busy_status=75

# Whether a process holds the lock file $1 (any kind of lock: apt's and dpkg's, or flock):
# the kernel's list of locks names the file's inode. Reading it needs no permission.
lock_held() {
  local inode
  inode=$(stat -c %i "$1" 2>/dev/null) || return 1
  grep -Eq "[0-9a-f]+:[0-9a-f]+:$inode " /proc/locks 2>/dev/null
}

# One question to dpkg for the whole list: the packages it knows as installed, also those
# whose triggers are still to run (they are unpacked and configured).
declare -A installed=()
while read -r name status; do
  case "$status" in
    *" ok installed" | *" ok triggers-pending" | *" ok triggers-awaited") installed[$name]=1 ;;
  esac
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  for lock in /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock; do
    if lock_held "$lock"; then
      echo "Missing packages: ${missing[*]}. The package manager is busy with another" \
        "installation (it holds $lock): run this again when that has finished." >&2
      exit "$busy_status"
    fi
  done
  echo "Installing: ${missing[*]} (reading the package lists first, then installing)"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends --no-upgrade "${missing[@]}" >/dev/null
fi
# Written after the installation, so the stamp is newer than the status file it changed.
mkdir -p "$(dirname "$stamp")"
printf '%s\n' "$wanted" >"$stamp"
