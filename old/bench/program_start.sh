# Shared by the scripts that start the whole program: waiting for its first frame and
# the processor time it uses while idle. Sourced, not run.

# Waits up to 10 s for the program to report its first frame in ERRFILE and prints that
# line; exits the script when none came.
wait_first_frame() {
  local err=$1
  for _ in $(seq 100); do grep -q "first frame" "$err" && break; sleep 0.1; done
  grep "first frame" "$err" || { echo "no frame presented"; cat "$err"; exit 1; }
}

# Prints the processor time process PID uses over SECONDS idle seconds, after a second
# that lets its start-up work settle.
report_idle_cpu() {
  local pid=$1 seconds=$2 hz before after
  sleep 1
  hz=$(getconf CLK_TCK)
  before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$seconds"
  after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  awk -v d=$((after - before)) -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "idle CPU over %d s: %.3f s of processor time (%.2f%%)\n", s, d / hz, 100 * d / hz / s }'
}
