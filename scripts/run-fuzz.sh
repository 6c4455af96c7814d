#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a fixed number of inputs.
#   scripts/run-fuzz.sh <build-dir> <runs> [seconds]
# Seeds are generated afresh from worked frames; what each target finds is
# kept in <build-dir>/corpus/<target> and grows from run to run. With
# seconds, a target also stops after that long. Fails on the first target
# that crashes, leaks or trips a sanitizer (libFuzzer leaves the input that
# did it as crash-*/leak-* in <build-dir>/findings).
set -euo pipefail
build=${1:?build dir}
runs=${2:?runs}
seconds=${3:-0}
targets=(fuzz_reply_path fuzz_settings fuzz_rtf_reader fuzz_control_list fuzz_unit_parser fuzz_unit_requests)

# Leaks inside system libraries' own caches are not findings.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/.." && pwd)/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# The settings target writes a file per input: keep that in memory when we can.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
rm -rf "$build/seeds"
"$build/fuzz/fuzz_seeds" "$build/seeds"
mkdir -p "$build/findings"
summary=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  log="$build/findings/$t.log"
  args=(-runs="$runs" -print_final_stats=1 -artifact_prefix="$build/findings/")
  [ "$seconds" -gt 0 ] && args+=(-max_total_time="$seconds")
  if [ "$seconds" -gt 0 ]; then echo "== $t: $runs inputs, at most $seconds s"; else echo "== $t: $runs inputs"; fi
  start=$(date +%s)
  if ! "$build/fuzz/$t" "${args[@]}" "$build/corpus/$t" "$build/seeds/$t" >"$log" 2>&1; then
    tail -40 "$log"
    echo "$t FAILED (log: $log)" >&2
    exit 1
  fi
  end=$(date +%s)
  executed=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  peak=$(grep -o 'stat::peak_rss_mb: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+' || echo "?")
  corpus=$(ls "$build/corpus/$t" | wc -l)
  line="$t: $executed inputs in $((end - start)) s, coverage $cov, peak RSS ${peak} MB (ASan build),"
  summary+=("$line corpus $corpus files, no crash, leak or sanitizer report")
done
printf '%s\n' "${summary[@]}"
