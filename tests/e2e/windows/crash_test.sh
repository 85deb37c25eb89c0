#!/usr/bin/env bash
# A Windows program that crashes under Wine ends at once with a failure code,
# and its output pipes close: the test prefix starts no crash debugger, which
# would hold them and keep the test runner waiting on a test that had ended.
set -euo pipefail
build=${VOSCA_BUILD_DIR:?set by ctest}
source_dir=${VOSCA_SOURCE_DIR:?set by ctest}
dlls=${VOSCA_WINDOWS_DLLS:?set by ctest}
out=$(mktemp)
trap 'rm -f "$out"' EXIT

start=$(date +%s)
code=0
# Through a pipe, as the test runner reads a test's output: the pipeline
# ends only when every holder of the pipe has let go.
timeout 60 bash -c 'set -o pipefail; "$1" "$2/wine" "$3" "$2/tests/vosca-crash-on-purpose.exe" 2>&1 | cat' sh \
  "$source_dir/scripts/wine-run.sh" "$build" "$dlls" >"$out" || code=$?
seconds=$(($(date +%s) - start))
cat "$out"
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$code" != 124 ] || fail "the crashed program still held its output after 60 s"
[ "$code" != 0 ] || fail "the crashed program ended with exit code 0"
grep -q "about to crash" "$out" || fail "the program did not run"
# winedbg --auto prints the registers and a backtrace when it attaches.
! grep -q "Register dump\|Backtrace:" "$out" || fail "Wine's crash debugger attached"
[ "$seconds" -le 20 ] || fail "the crash took $seconds s to end"
echo "windows crash: ended in $seconds s with exit code $code"
