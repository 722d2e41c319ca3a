# Sourced by the scripts that write into an installation prefix, so that they work "with
# sudo unless you are root", as run.sh installs packages, and without sudo where the user
# may write the folders (a prefix in the home folder).

# Whether the user may write the folder, or for one not made yet, its nearest parent.
may_write() {
  local folder=$1
  while [ ! -e "$folder" ] && [ "$folder" != / ] && [ -n "$folder" ]; do
    folder=$(dirname "$folder")
  done
  [ -w "$folder" ]
}

# True when the user is not root and may not write one of the folders.
owner_needed() {
  [ "$(id -u)" -ne 0 ] || return 1
  local folder
  for folder in "$@"; do may_write "$folder" || return 0; done
  return 1
}

# Runs the command through sudo; without sudo says what to do instead and returns 2.
as_root() {
  if ! command -v sudo >/dev/null 2>&1; then
    echo "$(basename "$0"): the installation's folders are not yours to change and sudo" \
      "is missing: run this as root" >&2
    return 2
  fi
  sudo -- "$@"
}

# The record of the folders an installation made, beside its manifest MANIFEST (the name
# with ".txt" replaced, or followed, by ".folders.txt"): scripts/install.sh writes it and
# scripts/uninstall.sh removes those folders again, and only those.
folders_record() {
  printf '%s.folders.txt\n' "${1%.txt}"
}
