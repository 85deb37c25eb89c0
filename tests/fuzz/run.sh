#!/usr/bin/env bash
# Runs every fuzz target of a VOSCA_FUZZ build for a set time each, starting
# from its seeds and the corpus earlier runs grew in the build folder.
#   tests/fuzz/run.sh <fuzz build folder> <seconds per target>
# A failing input lands in <build>/fuzz-findings/<target>/; copy it to
# tests/fuzz/findings/<target>/ and write the test it calls for.
set -uo pipefail
build=$(cd "$1" && pwd)
seconds=$2
source_dir=$(cd "$(dirname "$0")" && pwd)

# Targets that need files save with fsync: a memory-backed folder keeps that
# cheap where there is one.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$source_dir/../sanitizers/leaks.supp}"

failed=0
found=0
for program in "$build"/tests/fuzz/fuzz_*; do
  [ -x "$program" ] || continue
  found=$((found + 1))
  name=${program##*/fuzz_}
  corpus="$build/fuzz-corpus/$name"
  findings="$build/fuzz-findings/$name"
  log="$build/fuzz-logs/$name.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  seeds=("$source_dir/seeds/$name")
  [ -d "$source_dir/findings/$name" ] && seeds+=("$source_dir/findings/$name")
  if "$program" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$findings/" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
    echo "fuzz: $name: ${runs:-?} runs, nothing found"
  else
    failed=1
    echo "fuzz: $name FAILED: input in $findings, log in $log"
    grep -m1 -A3 'ERROR\|check failed\|deadly signal' "$log" || tail -5 "$log"
  fi
done
if [ "$found" -eq 0 ]; then
  echo "fuzz: no targets in $build/tests/fuzz" >&2
  exit 1
fi
exit $failed
