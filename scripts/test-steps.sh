# Sourced by test.sh: what it says about the tests before and while CTest runs them, so that
# the person waiting knows how long it takes and is never left without a word for long.
# Durations are said in the build's words (build-steps.sh, which test.sh sources first).
declare -F words_for_seconds >/dev/null || . "$(dirname "${BASH_SOURCE[0]}")/build-steps.sh"

# tests_costs FOLDER: every test of the build folder FOLDER with the seconds it is expected
# to take, one "NAME SECONDS FROM" a line in CTest's order (FROM: "record", "cost" or
# "none"): its average time in CTest's record of the runs on this machine
# (Testing/Temporary/CTestCostData.txt, kept in the build folder), else its COST
# (tests/CMakeLists.txt, measured on a busy machine of 8 cores), else 10 s. Nothing when
# CTest cannot list the tests.
tests_costs() {
  local dir=$1 listing record
  listing=$(ctest --test-dir "$dir" --show-only=json-v1 2>/dev/null) || return 0
  record="$dir/Testing/Temporary/CTestCostData.txt"
  [ -f "$record" ] || record=/dev/null
  printf '%s\n' "$listing" | awk -v record="$record" '
    BEGIN {
      unknown = 10  # seconds for a test that has neither a record nor a COST
      # The record: "NAME RUNS AVERAGE" lines, then "---" and the tests that failed.
      while ((getline line < record) > 0) {
        if (line == "---") break
        n = split(line, f, " ")
        if (n == 3 && f[2] > 0) recorded[f[1]] = f[3]
      }
    }
    # The listing (pretty JSON): the tests array, each test with its name six spaces in
    # and its properties below, COST among them as a name line and a value line.
    /^  "tests" :/ { intests = 1; next }
    intests && /^      "name" : / { name = $0; sub(/^[^:]*: "/, "", name); sub(/",?$/, "", name); names[++count] = name; next }
    intests && /"name" : "COST"/ { wantcost = 1; next }
    wantcost && /"value" : / { v = $0; sub(/^[^:]*: /, "", v); sub(/,$/, "", v); cost[name] = v + 0; wantcost = 0; next }
    END {
      for (i = 1; i <= count; i++) {
        t = names[i]
        if (t in recorded) printf "%s %s record\n", t, recorded[t]
        else if (t in cost) printf "%s %s cost\n", t, cost[t]
        else printf "%s %s none\n", t, unknown
      }
    }'
}

# tests_estimate FOLDER JOBS: one line saying about how long CTest takes to run every test
# of the build folder FOLDER, JOBS at a time, and what the figure comes from (tests_costs).
# CTest starts the costliest first and each next one in the first free place, which is how
# the figure adds them up. Nothing when CTest cannot list the tests.
tests_estimate() {
  local dir=$1 jobs=$2
  tests_costs "$dir" | awk -v jobs="$jobs" '
    { names[++count] = $1; c[count] = $2 + 0; if ($3 == "record") fromrecord++ }
    END {
      if (count == 0) exit
      # Costliest first (a simple sort: a few hundred tests), each into the least loaded place.
      for (i = 1; i <= count; i++)
        for (j = i + 1; j <= count; j++)
          if (c[j] > c[i]) { x = c[i]; c[i] = c[j]; c[j] = x }
      for (k = 1; k <= jobs; k++) load[k] = 0
      for (i = 1; i <= count; i++) {
        best = 1
        for (k = 2; k <= jobs; k++) if (load[k] < load[best]) best = k
        load[best] += c[i]
      }
      total = 0
      for (k = 1; k <= jobs; k++) if (load[k] > total) total = load[k]
      if (total < 90) said = sprintf("%d seconds", int((total + 9) / 10) * 10)
      else said = sprintf("%d minutes", int(total / 60 + 0.5))
      if (fromrecord == count) basis = "the times of the last runs on this machine"
      else if (fromrecord > 0) basis = sprintf("the times of the last runs here for %d of them, the costs measured on a busy machine of 8 cores for the others", fromrecord)
      else basis = "the costs measured on a busy machine of 8 cores; this machine has not run them yet"
      printf "The %d tests take about %s on this machine'\''s %d cores, %d at a time (from %s); a busier machine takes longer.\n", count, said, jobs, jobs, basis
    }'
}

# watch_tests [SECONDS [COSTS JOBS]]: passes CTest's output through unchanged and, while
# tests run, reports every SECONDS (30 unless given), and whenever 10 s went by without a
# line, how many tests are done and about how long is left, and names those that have
# started and not yet ended, with how long each has run:
#   Still running after 2 min 5 s (40 of 159 done, about 6 min left): NAME (45 s), ...
# It reads the lines CTest prints as a test starts ("Start 12: NAME") and ends ("5/140 Test
# #12: NAME ... 2.01 sec"), so it says nothing after CTest's own last lines (its summary),
# which stay the output's end. COSTS is a file of tests_costs' lines, the tests CTest runs,
# JOBS how many run at once: what is left is the expected time of the tests not yet ended,
# scaled by how much longer (or shorter) than expected the ended ones took, shared among
# the JOBS places but never less than the longest of them. The count of tests is COSTS'
# until CTest's first line of a test's end gives its own; without COSTS the time left is
# not said.
watch_tests() {
  local every=${1:-30} costs=${2:-} jobs=${3:-1} quiet=10 chunk='' line='' status name number
  local report total=0 finished=0 took expected taken=0 planned=0 left
  local -A running=() began=() cost=() ended=()
  local start=$SECONDS last=$SECONDS said=$SECONDS
  if [ -n "$costs" ] && [ -f "$costs" ]; then
    while read -r name expected _; do
      [ -n "$name" ] || continue
      cost[$name]=$(printf '%.0f' "$expected" 2>/dev/null) || cost[$name]=10
      [ "${cost[$name]}" -gt 0 ] || cost[$name]=1
    done <"$costs"
    total=${#cost[@]}
  fi
  while :; do
    if IFS= read -r -t 1 chunk; then
      line+=$chunk
      printf '%s\n' "$line"
      said=$SECONDS
      if [[ "$line" =~ ^\ *Start\ +([0-9]+):\ (.+)$ ]]; then
        running[${BASH_REMATCH[1]}]=${BASH_REMATCH[2]}
        began[${BASH_REMATCH[1]}]=$SECONDS
      elif [[ "$line" =~ ^\ *([0-9]+)/([0-9]+)\ +Test\ +#([0-9]+): ]]; then
        finished=${BASH_REMATCH[1]}
        total=${BASH_REMATCH[2]}  # CTest's own count of the tests it runs
        number=${BASH_REMATCH[3]}
        name=${running[$number]:-}
        if [ -n "$name" ]; then
          ended[$name]=1
          took=$((SECONDS - began[$number]))
          [[ "$line" =~ \ ([0-9]+)\.[0-9]+\ sec$ ]] && took=${BASH_REMATCH[1]}
          expected=${cost[$name]:-}
          if [ -n "$expected" ]; then
            taken=$((taken + took))
            planned=$((planned + expected))
          fi
        fi
        unset "running[$number]" "began[$number]"
      fi
      line=''
    else
      status=$?
      line+=$chunk  # a line not yet ended when the wait was over, or the last one
      if [ "$status" -le 128 ]; then
        [ -z "$line" ] || printf '%s' "$line"
        return 0
      fi
    fi
    chunk=''
    # A report once the interval is over, or the output was quiet for a while, and the
    # lines that came meanwhile are all read (read -t 0: nothing more waits), so that it
    # names what runs now.
    if { [ $((SECONDS - last)) -ge "$every" ] || [ $((SECONDS - said)) -ge "$quiet" ]; } &&
      [ ${#running[@]} -gt 0 ] && ! read -r -t 0; then
      report=''
      for number in $(printf '%s\n' "${!running[@]}" | sort -n); do
        name=${running[$number]}
        report+="${report:+, }$name ($(words_for_seconds $((SECONDS - began[$number]))))"
      done
      left=''
      if [ "$total" -gt 0 ]; then
        left=" ($finished of $total done"
        [ ${#cost[@]} -eq 0 ] || left+=", $(words_for_time_left "$(tests_time_left)")"
        left+=")"
      fi
      echo "Still running after $(words_for_seconds $((SECONDS - start)))$left: $report"
      last=$SECONDS
      said=$SECONDS
    fi
  done
}

# The seconds left, for watch_tests (its variables): the expected time of each test not yet
# ended, scaled by taken/planned (between a fifth and ten times), less what a running one
# has run already (at least 5 s each), over JOBS places, at least the longest of them.
tests_time_left() {
  local name number scale=100 work=0 longest=0 rest
  local -A now=()
  [ "$planned" -le 0 ] || scale=$((taken * 100 / planned))
  [ "$scale" -ge 20 ] || scale=20
  [ "$scale" -le 1000 ] || scale=1000
  for number in "${!running[@]}"; do now[${running[$number]}]=$((SECONDS - began[$number])); done
  for name in "${!cost[@]}"; do
    [ -z "${ended[$name]:-}" ] || continue
    rest=$((cost[$name] * scale / 100 - ${now[$name]:-0}))
    [ -z "${now[$name]:-}" ] || [ "$rest" -ge 5 ] || rest=5
    work=$((work + rest))
    [ "$rest" -le "$longest" ] || longest=$rest
  done
  rest=$(((work + jobs - 1) / jobs))
  [ "$rest" -ge "$longest" ] || rest=$longest
  echo "$rest"
}

