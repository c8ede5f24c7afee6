# Whole-cost processor time of a program under Wine, sourced by the CPU
# benchmarks. Under Wine a program's own time is only part of its cost:
# every server call costs time in the wineserver and every drawing request
# time in the X server. So each benchmark runs its program against a
# wineserver and an Xvfb of its own (a separate Wine prefix, so nothing else
# talks to that server) and reads the processor time of all three from
# /proc over the same interval.
#
#   bench_cpu_begin           private prefix, Xvfb and wineserver
#   bench_cpu_measure LABEL PID SECONDS
#                             prints the program's, the wineserver's and the
#                             X server's time over SECONDS and their total
#   bench_cpu_settle SECONDS  waits until a program just started is past its
#                             start: the wineserver has saved what it wrote
#                             to the registry (at most 45 s), then SECONDS
#   bench_cpu_end             stops the Xvfb and wineserver it started
#
# The prefix is "$TW_WINEPREFIX-cpu" (prepared once, like every prefix of
# the project). Wine's own service processes of that prefix (services.exe,
# explorer.exe, ...) are printed on a line of their own, outside the total.

source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"

bench_cpu_begin() {
  TW_WINEPREFIX="${TW_WINEPREFIX:-$(tw_default_prefix)}-cpu"
  export TW_WINEPREFIX
  tw_wine_env
  tw_start_xvfb
  tw_start_wineserver
  BENCH_WINESERVER=$(tw_wineserver_pids | head -1)
  if [ -z "$BENCH_WINESERVER" ] || [ -z "$TW_XVFB_PID" ]; then
    echo "cannot start a private wineserver and Xvfb" >&2
    return 1
  fi
  # Starting the prefix writes the machine's device keys into its registry,
  # and the wineserver saves the registry 30 s later: a 1.6 MB system.reg,
  # some 50 ms of its time, which would fall into whichever measurement
  # runs then. It is the prefix's own start, not any program's, so it is
  # over before anything is measured.
  local reg="$WINEPREFIX/system.reg" saved i
  saved=$(stat -c %Y "$reg" 2>/dev/null || echo 0)
  for ((i = 0; i < 45; i++)); do
    [ "$(stat -c %Y "$reg" 2>/dev/null || echo 0)" != "$saved" ] && break
    sleep 1
  done
  # What the wineserver and the X server cost with no program at all (only
  # Wine's services of the prefix): this Wine's server wakes every 16 ms
  # by itself. Printed beside each measurement; it stays in the totals.
  local w0 x0 w1 x1
  w0=$(bench_thread_times "$BENCH_WINESERVER"); x0=$(bench_thread_times "$TW_XVFB_PID")
  sleep "${TW_BASELINE_SECONDS:-10}"
  w1=$(bench_thread_times "$BENCH_WINESERVER"); x1=$(bench_thread_times "$TW_XVFB_PID")
  BENCH_BASELINE_PERCENT=$(awk -v s="${TW_BASELINE_SECONDS:-10}" \
    -v t=$(( $(bench_interval_ns "$w0" "$w1") + $(bench_interval_ns "$x0" "$x1") )) 'BEGIN { printf "%.3f", t * 1e-7 / s }')
}

# A program's start writes its settings to the registry, and the wineserver
# saves the registry 30 s after the first change since its last save: start
# work, not the steady state the measurements are about. So the settling
# waits (at most 45 s) for a save of user.reg made at least 5 s after the
# program began (an earlier one may have been due to what came before it),
# then the given seconds more.
bench_cpu_settle() {
  local reg="$WINEPREFIX/user.reg" began i
  began=$(date +%s)
  for ((i = 0; i < 45; i++)); do
    [ "$(stat -c %Y "$reg" 2>/dev/null || echo 0)" -ge $((began + 5)) ] && break
    sleep 1
  done
  sleep "$1"
}

bench_cpu_end() {
  tw_stop_wineserver
  tw_stop_xvfb
}

# Processor time of a process in nanoseconds: the sum over its threads of
# the scheduler's run time (/proc/PID/task/TID/schedstat), which is exact to
# the nanosecond where /proc/PID/stat counts in 10 ms ticks. Printed as
# "TID:NS" lines, so an interval can be taken thread by thread.
bench_thread_times() {
  local t
  for t in /proc/"$1"/task/*; do
    [ -r "$t/schedstat" ] || continue
    printf '%s:%s\n' "${t##*/}" "$(cut -d' ' -f1 "$t/schedstat" 2>/dev/null)"
  done
  return 0
}

# Nanoseconds between two snapshots of bench_thread_times: threads in both
# count their difference, threads born in between their whole time.
bench_interval_ns() {
  awk -F: 'NR == FNR { before[$1] = $2; next } { total += $2 - ($1 in before ? before[$1] : 0) }
           END { printf "%d\n", total }' <(printf '%s\n' "$1") <(printf '%s\n' "$2")
}

# Wine's processes of the private prefix other than the program.
bench_wine_services() {
  local pid
  for pid in $(pgrep -f '\.exe' 2>/dev/null); do
    [ "$pid" = "$1" ] && continue
    tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" && echo "$pid"
  done
  return 0
}

bench_cpu_measure() {
  local label=$1 pid=$2 seconds=$3
  local services p0 w0 x0 s0 p1 w1 x1 s1 pid2
  services=$(bench_wine_services "$pid")
  p0=$(bench_thread_times "$pid"); w0=$(bench_thread_times "$BENCH_WINESERVER")
  x0=$(bench_thread_times "$TW_XVFB_PID")
  s0=$(for pid2 in $services; do bench_thread_times "$pid2" | sed "s/^/$pid2./"; done)
  sleep "$seconds"
  p1=$(bench_thread_times "$pid"); w1=$(bench_thread_times "$BENCH_WINESERVER")
  x1=$(bench_thread_times "$TW_XVFB_PID")
  s1=$(for pid2 in $services; do bench_thread_times "$pid2" | sed "s/^/$pid2./"; done)
  if [ -z "$p1" ]; then
    echo "  $label: the program ended during the measurement" >&2
    return 1
  fi
  local p w x o
  p=$(bench_interval_ns "$p0" "$p1"); w=$(bench_interval_ns "$w0" "$w1")
  x=$(bench_interval_ns "$x0" "$x1"); o=$(bench_interval_ns "$s0" "$s1")
  awk -v label="$label" -v s="$seconds" -v p="$p" -v w="$w" -v x="$x" -v o="$o" \
      -v base="${BENCH_BASELINE_PERCENT:-0}" 'BEGIN {
    pct = 1e-7 / s   # nanoseconds over the interval to % of one core
    printf "%s, over %d s (processor time, %% of one core):\n", label, s
    printf "    program      %9.1f ms  %7.3f%%\n", p / 1e6, p * pct
    printf "    wineserver   %9.1f ms  %7.3f%%\n", w / 1e6, w * pct
    printf "    X server     %9.1f ms  %7.3f%%\n", x / 1e6, x * pct
    printf "    total        %9.1f ms  %7.3f%%\n", (p + w + x) / 1e6, (p + w + x) * pct
    printf "    (Wine services of the prefix, not in the total: %.1f ms %.3f%%)\n", o / 1e6, o * pct
    printf "    (wineserver and X server with no program running: %.3f%%, in the total above)\n", base
  }'
  # For the caller's goal line.
  BENCH_TOTAL_PERCENT=$(awk -v s="$seconds" -v t=$((p + w + x)) 'BEGIN { printf "%.4f", t * 1e-7 / s }')
}

# The loader itself, not the tw_wine function, so that $! is the program.
bench_wine_loader() {
  if [ -x /usr/lib/wine/wine64 ]; then echo /usr/lib/wine/wine64; else command -v wine; fi
}
