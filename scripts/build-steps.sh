# Sourced by run.sh and test.sh: configures and builds a build folder, telling the user
# what happens while there is work to do and staying quiet when everything is up to date.
# The builds use Ninja, started directly: its check of a built program takes about a tenth
# of a second (0.09 to 0.21 s on 8 cores at a load average of 39) where the Makefiles' took
# seconds, so that a second ./run.sh starts the program at once.
#
# CMake lists the source files by looking into the source folders when it configures
# (file(GLOB), without CONFIGURE_DEPENDS: a build does not look again, which would start a
# CMake process for every build and cost more than Ninja's whole check). A source file
# added or removed is noticed here instead, in the shell, without starting a program: when
# a source folder changed since the last configure, the files are listed again and, when
# the list differs, the folder is configured again. A bare `cmake --build` does not notice
# one: `cmake build` (or ./run.sh, ./test.sh) does.

# configure_build FOLDER [CMAKE OPTIONS...]: CMake's configure and generate steps, run
# only when FOLDER is not configured for Ninja yet (no cache or no build.ninja, as after a
# failed configure, or a folder made for another build tool), a -DNAME=VALUE option
# differs from FOLDER's cache, or a source file was added or removed since (see
# sources_unchanged). Later changes to the CMake files need no run here: the build itself
# re-runs CMake when one changed. It says that it configures; CMake's "-- ..." chatter
# stays hidden, warnings show, and on a failure everything does.
configure_build() {
  local dir=$1 out generator=''
  shift
  local why=''
  if ! build_configured "$dir" "$@"; then
    why="it looks for the compilers and libraries"
  elif [ ! -f "$dir/$source_list" ]; then
    why="it lists the source files"
  elif ! sources_unchanged "$dir"; then
    why="source files were added or removed"
  fi
  if [ -n "$why" ]; then
    # CMake keeps a folder's build tool for good: a folder made for another one (the
    # Makefiles of an older checkout) is made again, and its first build is a full one.
    [ -f "$dir/CMakeCache.txt" ] && generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$dir/CMakeCache.txt")
    if [ -n "$generator" ] && [ "$generator" != Ninja ]; then
      echo "The build folder $dir was made for $generator: it is made again for Ninja." >&2
      rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
    fi
    echo "Configuring the build folder $dir with CMake ($why) ..."
    # The list goes first, so that a file added while CMake runs is seen the next time.
    local listing
    listing=$(source_listing)
    if ! out=$(cmake -S . -B "$dir" -G Ninja "$@" 2>&1); then
      printf '%s\n' "$out" >&2
      echo "Configuring the build folder $dir failed (above)." >&2
      return 1
    fi
    printf '%s\n' "$out" | grep -Ev '^-- |^$' >&2 || true
    printf '%s\n' "$listing" >"$dir/$source_list"
  fi
}

# The list of source files as the last configure saw them, in the build folder; its time
# is when the source folders were last looked at.
source_list=orvel-sources.list

# source_listing: the files and folders CMake's globs take, one a line (more rather than
# fewer: every .cpp below src, tests and tools, the scenarios, the language files, the fuzz
# harnesses and the benchmarks), and every folder they lie in (ending in "/": a folder's
# time changes when a file in it is made, removed or renamed), by the shell's own globbing.
source_listing() {
  local globstar=-u nullglob=-u
  shopt -q globstar && globstar=-s
  shopt -q nullglob && nullglob=-s
  shopt -s globstar nullglob
  printf '%s\n' src/**/ tests/**/ tools/**/ resources/Language/ fuzz/ bench/ src/**/*.cpp \
    tests/**/*.cpp tests/scenarios/*.txt tools/**/*.cpp resources/Language/*.lng fuzz/*.cpp \
    bench/*.cpp
  shopt "$globstar" globstar
  shopt "$nullglob" nullglob
}

# sources_unchanged FOLDER: whether the source files are those FOLDER was configured with.
# The quick look, without starting a program, asks only whether a folder of the saved list
# changed after the list was saved; only then are the files listed again, and a list that
# is still the same (a file rewritten by renaming, as some editors save) is saved again, so
# that the next look is the quick one.
sources_unchanged() {
  local list="$1/$source_list" line changed='' saved now
  [ -f "$list" ] || return 1
  local -a lines
  mapfile -t lines <"$list"
  # The folders come first in the list.
  for line in "${lines[@]}"; do
    [[ "$line" == */ ]] || break
    if [ "$line" -nt "$list" ]; then
      changed=1
      break
    fi
  done
  [ -n "$changed" ] || return 0
  saved=$(<"$list")
  now=$(source_listing)
  [ "$now" = "$saved" ] || return 1
  printf '%s\n' "$saved" >"$list"
}

# build_configured FOLDER [CMAKE OPTIONS...]: whether FOLDER has a cache made for Ninja
# and a build.ninja, and its cache holds every -DNAME=VALUE (or -DNAME:TYPE=VALUE) option
# given. Reads the cache in the shell, without starting a program.
build_configured() {
  local dir=$1 line name value option
  shift
  [ -f "$dir/CMakeCache.txt" ] && [ -f "$dir/build.ninja" ] || return 1
  local -A cache=()
  while IFS= read -r line; do
    case "$line" in
      [A-Za-z_]*:*=*)
        name=${line%%:*}
        cache[$name]=${line#*=}
        ;;
    esac
  done <"$dir/CMakeCache.txt"
  [ "${cache[CMAKE_GENERATOR]:-}" = Ninja ] || return 1
  for option in "$@"; do
    case "$option" in
      -D*=*) ;;
      *) return 1 ;;  # an option the cache cannot tell: configure
    esac
    name=${option#-D}
    value=${name#*=}
    name=${name%%=*}
    name=${name%%:*}
    [ "${cache[$name]+set}" = set ] && [ "${cache[$name]}" = "$value" ] || return 1
  done
}

# build_targets FOLDER WHAT [--target NAME...]: builds the targets named (all when none is)
# with every core, by Ninja itself: `cmake --build` would only start it, and the start of a
# CMake process costs more than Ninja's whole check of a built program. (Ninja re-runs
# CMake by itself when a CMake file changed.) The first line of real work (a compile, a
# generated file, a warning) brings a heading naming WHAT, then the build's own progress
# lines; a build that has nothing to do prints nothing. Returns the build's status.
build_targets() {
  local dir=$1 what=$2 cores targets=()
  shift 2
  while [ $# -gt 0 ]; do
    case "$1" in
      --target) ;;
      -*)
        echo "build_targets: unknown option $1" >&2
        return 2
        ;;
      *) targets+=("$1") ;;
    esac
    shift
  done
  cores=$(nproc)
  ninja -C "$dir" -j "$cores" "${targets[@]}" 2>&1 | announce_work "$what" "$cores"
  return "${PIPESTATUS[0]}"
}

# Passes the build's output through, held back until the first line that is more than
# Ninja's word of the folder it works in and that there is nothing to do.
announce_work() {
  local said='' line
  while IFS= read -r line; do
    if [ -z "$said" ]; then
      case "$line" in
        "ninja: Entering directory "* | "ninja: no work to do.") continue ;;
      esac
      echo "Building $1: a first build takes a few minutes on this machine's $2 cores."
      said=1
    fi
    printf '%s\n' "$line"
  done
}
