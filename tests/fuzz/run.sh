#!/bin/sh
# Runs every fuzz target that has been built, each for a bounded time, and reports executions,
# coverage and findings. Builds nothing: configure and build the fuzz tree first
#   CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DQUORVANE_FUZZ=ON
#   cmake --build build-fuzz --target quorvane_fuzz
# Usage: tests/fuzz/run.sh [build-dir (build-fuzz)] [seconds per target (20)]
# FUZZ_JOBS: targets run at once (default: the number of processors). FUZZ_OUT: folder for the logs,
# the grown corpora and any crash files (default: a new temporary folder, removed again after a run
# without findings).
# Exit code 0 when every target ran its time without a finding, 1 otherwise.
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build-fuzz}
seconds=${2:-20}
jobs=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}
out=${FUZZ_OUT:-$(mktemp -d "${TMPDIR:-/tmp}/quorvane-fuzz-run.XXXXXX")}
mkdir -p "$out"

targets=
for binary in "$build"/tests/fuzz/fuzz_*; do
  [ -f "$binary" ] && [ -x "$binary" ] && targets="$targets $binary"
done
if [ -z "$targets" ]; then
  echo "run.sh: no fuzz targets in $build/tests/fuzz (configure with -DQUORVANE_FUZZ=ON and clang)" >&2
  exit 1
fi

run_target() {
  binary=$1
  name=${binary##*/fuzz_}
  mkdir -p "$out/$name/corpus"
  set -- -max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$out/$name/"
  [ -f "$here/$name.dict" ] && set -- "$@" -dict="$here/$name.dict"
  # The GL driver allocates inside every upload and draw: leaks are looked for at the end only.
  case $name in bmp|tga|text) set -- "$@" -detect_leaks=0 ;; esac
  "$binary" "$@" "$out/$name/corpus" "$here/seeds/$name" >"$out/$name/log" 2>&1
  echo $? >"$out/$name/status"
}

running=0
for binary in $targets; do
  run_target "$binary" &
  running=$((running + 1))
  if [ $running -ge "$jobs" ]; then
    wait
    running=0
  fi
done
wait

failed=0
printf '%-14s %12s %8s %8s  %s\n' target executions cov ft result
for binary in $targets; do
  name=${binary##*/fuzz_}
  log=$out/$name/log
  status=$(cat "$out/$name/status" 2>/dev/null || echo 1)
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
  cov=$(echo "$last" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
  ft=$(echo "$last" | sed -n 's/.* ft: \([0-9]*\).*/\1/p')
  findings=$(ls "$out/$name" | grep -E '^(crash|leak|timeout|oom|slow-unit)-' | tr '\n' ' ')
  result=ok
  if [ "$status" != 0 ] || [ -n "$findings" ]; then
    result="FAILED (exit $status) $findings"
    failed=1
  fi
  printf '%-14s %12s %8s %8s  %s\n' "$name" "${executions:-?}" "${cov:-?}" "${ft:-?}" "$result"
done
if [ -z "${FUZZ_OUT:-}" ] && [ $failed = 0 ]; then
  rm -rf "$out"
else
  echo "logs, corpora and findings: $out"
fi
exit $failed
