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
    local listing log status
    listing=$(source_listing)
    # CMake's words are kept in a file and a line every 10 s says that it still works (a
    # first configure on a busy machine takes half a minute).
    log=$(mktemp)
    { cmake -S . -B "$dir" -G Ninja "$@" 2>&1; echo "$?" >"$log.status"; } |
      while_quiet "configuring" "$log"
    status=$(cat "$log.status" 2>/dev/null || echo 1)
    out=$(<"$log")
    rm -f -- "$log" "$log.status"
    if [ "$status" != 0 ]; then
      printf '%s\n' "$out" >&2
      echo "Configuring the build folder $dir failed (above)." >&2
      return 1
    fi
    printf '%s\n' "$out" | grep -Ev '^-- |^$' >&2 || true
    printf '%s\n' "$listing" >"$dir/$source_list"
  fi
}

# while_quiet WHAT FILE [SECONDS]: keeps its input in FILE and says every SECONDS (10
# unless given), while the input goes on, "  still WHAT after N s".
while_quiet() {
  local what=$1 file=$2 every=${3:-10} chunk start=$SECONDS last=$SECONDS status
  : >"$file"
  while :; do
    if IFS= read -r -t 1 chunk; then
      printf '%s\n' "$chunk" >>"$file"
    else
      status=$?
      if [ "$status" -le 128 ]; then
        [ -z "$chunk" ] || printf '%s' "$chunk" >>"$file"
        return 0
      fi
      [ -z "$chunk" ] || printf '%s' "$chunk" >>"$file"
    fi
    if [ $((SECONDS - last)) -ge "$every" ]; then
      echo "  still $what after $((SECONDS - start)) s"
      last=$SECONDS
    fi
  done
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
# CMake by itself when a CMake file changed.) What it says while it builds: see
# build_progress; a build that has nothing to do prints nothing. Returns the build's status.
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
  ninja -C "$dir" -j "$cores" "${targets[@]}" 2>&1 | build_progress "$what" "$cores" "$dir"
  return "${PIPESTATUS[0]}"
}

# The record of the last builds in a build folder that did all their steps (at least
# build_record_least): one "STEPS SECONDS CORES" line each, the newest last, at most
# build_record_runs of them.
build_record=orvel-build-times.txt
build_record_runs=5
# A build of fewer steps says too little of the machine's pace to be recorded.
build_record_least=20
# The pace of a first build, when the folder has no record: the seconds one core takes
# for a step, on average over the whole build of the program, its tools and the tests
# (541 steps in 21.5 min on 8 cores at a load of 18 to 58, 8 min when the machine was
# otherwise idle): a free machine's figure, said as the least it takes.
build_first_core_seconds=9

# build_progress WHAT CORES FOLDER [SECONDS]: Ninja's output, told briefly. The first line
# of real work (a compile, a generated file, a warning) brings a heading naming WHAT, the
# number of steps and about how long they take: from the record of the last builds in
# FOLDER on this machine, else a first build's figure. Ninja's line for each step is held
# back; every SECONDS (10 unless given) a line says how many steps are done and about how
# long is left, from this build's pace once it has done some steps. Every other line
# (warnings, errors, Ninja's own words) passes through at once. A whole build, once done,
# is added to the record.
build_progress() {
  local what=$1 cores=$2 dir=$3 every=${4:-10} chunk='' line='' status said='' steps=0 total=0
  local start=$SECONDS last=$SECONDS first=0 pace=''

  # The record's pace: seconds per step on this machine, in hundredths.
  if [ -f "$dir/$build_record" ]; then
    pace=$(awk '$1 > 0 && $2 >= 0 { steps += $1; seconds += $2 }
                END { if (steps > 0) printf "%d\n", seconds * 100 / steps }' "$dir/$build_record")
  fi
  while :; do
    if IFS= read -r -t 1 chunk; then
      line+=$chunk
      if [[ "$line" =~ ^\[([0-9]+)/([0-9]+)\]\  ]]; then
        steps=${BASH_REMATCH[1]}
        total=${BASH_REMATCH[2]}
        [ -n "$said" ] || build_heading
      elif [ -z "$said" ] && { [[ "$line" == "ninja: Entering directory "* ]] ||
        [ "$line" = "ninja: no work to do." ]; }; then
        :
      else
        [ -n "$said" ] || build_heading
        printf '%s\n' "$line"
        last=$SECONDS
      fi
      line=''
    else
      status=$?
      line+=$chunk  # a line not yet ended when the wait was over, or the last one
      if [ "$status" -le 128 ]; then
        [ -z "$line" ] || printf '%s\n' "$line"
        break
      fi
    fi
    chunk=''
    if [ -n "$said" ] && [ $((SECONDS - last)) -ge "$every" ]; then
      echo "  $steps of $total steps done after $(words_for_seconds $((SECONDS - start)))$(build_left)"
      last=$SECONDS
    fi
  done
  [ -n "$said" ] && [ "$total" -gt 0 ] && [ "$steps" = "$total" ] || return 0
  echo "Built $what: $total steps in $(words_for_seconds $((SECONDS - start)))."
  [ "$total" -ge "$build_record_least" ] || return 0
  {
    tail -n $((build_record_runs - 1)) "$dir/$build_record" 2>/dev/null
    echo "$total $((SECONDS - start)) $cores"
  } >"$dir/$build_record.new" && mv -f -- "$dir/$build_record.new" "$dir/$build_record"
}

# For build_progress (its variables): the heading, said once.
build_heading() {
  local figure
  said=1
  first=$SECONDS
  if [ "$total" -eq 0 ]; then
    echo "Building $what ..."
  elif [ -n "$pace" ]; then
    figure=$((total * pace / 100))
    echo "Building $what: $total steps, about $(build_words_about "$figure") on this machine's" \
      "$cores cores (from the pace of its last builds in this folder)."
  else
    figure=$((total * build_first_core_seconds / cores))
    echo "Building $what: $total steps, about $(build_words_about "$figure") on $cores free cores," \
      "far longer on a busy machine (no build here has recorded this machine's pace yet)."
  fi
}

# How long a build runs before its own pace counts (its first steps say little of it).
build_pace_seconds=20

# For build_progress (its variables): ", about K min left" from this build's pace once it
# has done a tenth of its steps (at least 10) for build_pace_seconds, else from the
# record; empty when neither tells.
build_left() {
  local done_steps=$((steps > 0 ? steps : 0)) left='' ran=$((SECONDS - first))
  if [ "$done_steps" -ge 10 ] && [ $((done_steps * 10)) -ge "$total" ] &&
    [ "$ran" -ge "$build_pace_seconds" ]; then
    left=$((ran * (total - done_steps) / done_steps))
  elif [ -n "$pace" ]; then
    left=$(((total - done_steps) * pace / 100))
  fi
  [ -n "$left" ] || return 0
  echo ", $(words_for_time_left "$left")"
}

# SECONDS as a person says them: "45 s", "2 min 5 s" (the build's and the tests' lines).
words_for_seconds() {
  if [ "$1" -lt 60 ]; then
    echo "$1 s"
  else
    echo "$(($1 / 60)) min $(($1 % 60)) s"
  fi
}

# SECONDS left as a person says them: "less than a minute left", "about 6 min left".
words_for_time_left() {
  if [ "$1" -lt 60 ]; then
    echo "less than a minute left"
  else
    echo "about $((($1 + 30) / 60)) min left"
  fi
}

# A duration of SECONDS, roughly: "less than a minute", "a minute", "12 minutes".
build_words_about() {
  local minutes=$((($1 + 30) / 60))
  if [ "$1" -lt 60 ]; then
    echo "less than a minute"
  elif [ "$minutes" -le 1 ]; then
    echo "a minute"
  else
    echo "$minutes minutes"
  fi
}
