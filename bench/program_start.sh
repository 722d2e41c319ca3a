# Shared by the scripts that start the whole program: waiting for its first frame and
# the processor time it uses while idle. Sourced, not run.

# Waits up to 10 s for the program to report its first frame in ERRFILE and prints that
# line; exits the script when none came.
wait_first_frame() {
  local err=$1
  for _ in $(seq 100); do grep -q "first frame" "$err" && break; sleep 0.1; done
  grep "first frame" "$err" || { echo "no frame presented"; cat "$err"; exit 1; }
}

# Prints the processor time process PID has used so far, in nanoseconds: the sum over its
# threads of the scheduler's own count (/proc/PID/task/*/schedstat, first field), which is
# exact where the clock ticks of /proc/PID/stat (10 ms each) are too coarse to tell 0.1 %
# from 0.2 % over a few seconds. Without scheduler counts, the ticks. Printed with %.0f:
# awk's %d stops at 2^31 in some awks (mawk), which a busy program passes within seconds.
cpu_time_ns() {
  local pid=$1
  if [ -r "/proc/$pid/schedstat" ]; then
    cat "/proc/$pid"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'
  else
    awk -v hz="$(getconf CLK_TCK)" '{ printf "%.0f\n", ($14 + $15) * 1e9 / hz }' "/proc/$pid/stat"
  fi
}

# Prints the share of one core (in per cent, e.g. 0.153) that process PID uses over
# SECONDS idle seconds, after a second that lets what came before settle.
idle_cpu_percent() {
  local pid=$1 seconds=$2 before after
  sleep 1
  before=$(cpu_time_ns "$pid")
  sleep "$seconds"
  after=$(cpu_time_ns "$pid")
  awk -v d=$((after - before)) -v s="$seconds" 'BEGIN { printf "%.3f\n", d / 1e7 / s }'
}

# Prints the processor time process PID uses over SECONDS idle seconds, after a second
# that lets its start-up work settle.
report_idle_cpu() {
  local pid=$1 seconds=$2 percent
  percent=$(idle_cpu_percent "$pid" "$seconds")
  awk -v p="$percent" -v s="$seconds" \
    'BEGIN { printf "idle CPU over %d s: %.3f s of processor time (%.2f%%)\n", s, p * s / 100, p }'
}
