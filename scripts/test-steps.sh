# Sourced by test.sh: what it says about the tests before and while CTest runs them, so that
# the person waiting knows how long it takes and is never left without a word for long.

# tests_estimate FOLDER JOBS: one line saying about how long CTest takes to run every test
# of the build folder FOLDER, JOBS at a time, and what the figure comes from. Each test
# counts with its average time in CTest's record of the runs on this machine
# (Testing/Temporary/CTestCostData.txt), else with its COST (tests/CMakeLists.txt, measured
# on a busy machine of 8 cores), else kUnknownSeconds; CTest starts the costliest first and
# each next one in the first free place, which is how the figure adds them up. Nothing when
# CTest cannot list the tests.
tests_estimate() {
  local dir=$1 jobs=$2 listing record
  listing=$(ctest --test-dir "$dir" --show-only=json-v1 2>/dev/null) || return 0
  record="$dir/Testing/Temporary/CTestCostData.txt"
  [ -f "$record" ] || record=/dev/null
  printf '%s\n' "$listing" | awk -v jobs="$jobs" -v record="$record" '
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
      if (count == 0) exit
      fromrecord = 0
      for (i = 1; i <= count; i++) {
        t = names[i]
        if (t in recorded) { c[i] = recorded[t]; fromrecord++ }
        else if (t in cost) c[i] = cost[t]
        else c[i] = unknown
      }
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

# watch_tests [SECONDS]: passes CTest's output through unchanged and, while tests run,
# names those that have started and not yet ended, with how long each has run, every
# SECONDS (30 unless given). It reads the lines CTest prints as a test starts ("Start 12:
# NAME") and ends ("5/140 Test #12: NAME ..."), so it says nothing after CTest's own last
# lines (its summary), which stay the output's end.
watch_tests() {
  local every=${1:-30} chunk='' line='' status name number report
  local -A running=() began=()
  local start=$SECONDS last=$SECONDS
  while :; do
    if IFS= read -r -t 1 chunk; then
      line+=$chunk
      printf '%s\n' "$line"
      if [[ "$line" =~ ^\ *Start\ +([0-9]+):\ (.+)$ ]]; then
        running[${BASH_REMATCH[1]}]=${BASH_REMATCH[2]}
        began[${BASH_REMATCH[1]}]=$SECONDS
      elif [[ "$line" =~ ^\ *[0-9]+/[0-9]+\ +Test\ +#([0-9]+): ]]; then
        unset "running[${BASH_REMATCH[1]}]" "began[${BASH_REMATCH[1]}]"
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
    # A report once the interval is over and the lines that came meanwhile are all read
    # (read -t 0: nothing more waits), so that it names what runs now.
    if [ $((SECONDS - last)) -ge "$every" ] && [ ${#running[@]} -gt 0 ] && ! read -r -t 0; then
      report=''
      for number in $(printf '%s\n' "${!running[@]}" | sort -n); do
        name=${running[$number]}
        report+="${report:+, }$name ($(words_for_seconds $((SECONDS - began[$number]))))"
      done
      echo "Still running after $(words_for_seconds $((SECONDS - start))): $report"
      last=$SECONDS
    fi
  done
}

# SECONDS as a person says them: "45 s", "2 min 5 s".
words_for_seconds() {
  if [ "$1" -lt 60 ]; then
    echo "$1 s"
  else
    echo "$(($1 / 60)) min $(($1 % 60)) s"
  fi
}
