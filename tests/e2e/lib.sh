# Helpers for end-to-end tests: the real launcher from the installation
# folder, under an X server of its own. Scripts source this file first.
set -euo pipefail

# Each script runs under its own X server; the search for a free server
# number starts at a random place, since other runs on this machine start
# theirs at the same moments. Without -noreset the server resets whenever its
# last client leaves, and a launcher started in that moment finds no display.
# A script that needs a larger screen sets e2e_screen before sourcing this.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 ${e2e_screen:-1280x1024x24} -noreset" bash "$0" "$@"
fi

build=${VOSCA_BUILD_DIR:?set by ctest}
launcher="$build/install/vosca-kelpa-launcher"
x11_close="$build/tools/x11-close"
# The test installation links the synthetic data tables, so fixture data
# written by the fixture writer counts as installed there.
test_launcher="$build/test-install/vosca-kelpa-launcher-test"
writer="$build/tests/vosca-write-fixtures"
shots="$build/screenshots"
title="Vosca Kelpa Ostrevan Edition"
mkdir -p "$shots"

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data"
export ZIZEVEZEVUDOZA=1
mkdir -p "$XDG_DATA_HOME"
data="$XDG_DATA_HOME/Vosca Kelpa/Vudodare"  # the launcher's data folder

# The launchers' standard error; shown when a check fails.
launcher_log="$work/launcher-stderr.txt"
: > "$launcher_log"

fail() {
  echo "FAIL: $*" >&2
  [ -s "$launcher_log" ] && { echo "launcher standard error:" >&2; cat "$launcher_log" >&2; }
  exit 1
}

# Starts the stand-in online service in folder $1 (default $work/service),
# which it keeps until its standard input closes (at the script's end), and
# points the test launcher and curl at it.
start_online_standin() {
  local folder=${1:-$work/service}
  mkfifo "$work/service-in"
  /usr/bin/python3 "${VOSCA_SOURCE_DIR:?set by ctest}/tools/online_standin.py" "$folder" < "$work/service-in" \
    > "$work/service-log.txt" 2>&1 &
  exec 7> "$work/service-in"
  for _ in $(seq 200); do [ -s "$folder/address" ] && break; sleep 0.1; done
  [ -s "$folder/address" ] || { cat "$work/service-log.txt" >&2; fail "the stand-in service did not start"; }
  VOSCA_TEST_SERVICE=$(cat "$folder/address")
  export VOSCA_TEST_SERVICE CURL_CA_BUNDLE="$folder/ca.pem" NO_PROXY=127.0.0.1 no_proxy=127.0.0.1
}

# Waits up to $1 seconds (default 20) for a visible launcher window and
# prints its id. When it times out, tells on stderr where each running
# launcher is stuck, so a rare failure leaves a trace.
wait_window() {
  local timeout=${1:-20} id=""
  for _ in $(seq $((timeout * 10))); do
    id=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  local pid
  for pid in $(pgrep -f 'vosca-kelpa-launcher' || true); do
    echo "launcher $pid waits in $(cat /proc/"$pid"/wchan 2>/dev/null)" >&2
    if command -v gdb >/dev/null; then
      gdb -batch -p "$pid" -ex 'thread apply all bt 20' 2>/dev/null | grep -E '^#|^Thread' >&2 || true
    fi
  done
  return 1
}

# Waits for process $1 (a child of this shell) to end within $2 seconds and
# sets exit_code to its exit code, or to "timeout" after killing it.
wait_exit() {
  local pid=$1 timeout=${2:-20}
  for _ in $(seq $((timeout * 10))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      exit_code=0
      wait "$pid" || exit_code=$?
      return 0
    fi
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
  exit_code=timeout
}

# Screenshot of window $1 into $shots/$2.png.
screenshot() {
  import -window "$1" "$shots/$2.png"
}

# True when the image holds a pixel other than the clear colour (20, 27, 32).
not_just_clear_colour() {
  local colours
  colours=$(convert "$1" -format %c histogram:info:- | grep -vc 'srgb(20,27,32)\|#141B20' || true)
  [ "$colours" -gt 0 ]
}

# Pixels of colour $2 (as ImageMagick's histogram names it) in image $1.
colour_count() {
  convert "$1" -format %c histogram:info:- | awk -v c="$2" 'index($0, c) { n += $1 } END { print n + 0 }'
}
