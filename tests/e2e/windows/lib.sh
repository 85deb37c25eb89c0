# Helpers for the Windows launcher's end-to-end tests under Wine: each
# script runs under an X server of its own (as tests/e2e/lib.sh: a random
# server number, no reset when the last client leaves; a script that needs
# a larger screen sets e2e_screen first) and sources this file.
set -euo pipefail

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 ${e2e_screen:-1280x1024x24} -noreset" bash "$0" "$@"
fi

build=${VOSCA_BUILD_DIR:?set by ctest}
source_dir=${VOSCA_SOURCE_DIR:?set by ctest}
dlls=${VOSCA_WINDOWS_DLLS:?set by ctest}
title="Vosca Kelpa Ostrevan Edition"
shots="$build/screenshots"
mkdir -p "$shots"
wineserver=/usr/lib/wine/wineserver
log=$(mktemp)

fail() {
  echo "FAIL: $*" >&2
  [ -s "$log" ] && { echo "launcher output:" >&2; cat "$log" >&2; }
  exit 1
}

# Starts the Windows launcher in prefix $1, its output into $log, and sets
# pid and win (the id of its window, once visible).
start_launcher() {
  "$source_dir/scripts/wine-run.sh" "$1" "$dlls" "$build/install/vosca-kelpa-launcher.exe" >"$log" 2>&1 &
  pid=$!
  win=""
  # Wine may take a while to set up its first window.
  for _ in $(seq 600); do
    win=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1 || true)
    [ -n "$win" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the launcher ended before its window appeared"
    sleep 0.1
  done
  fail "no window titled \"$title\" appeared"
}

# Xvfb has no window manager: a click at ($1, $2) in the window gives it the
# focus, then Alt+F4 must end the launcher with exit code 0.
close_launcher() {
  xdotool mousemove --window "$win" "$1" "$2" click 1
  sleep 0.5
  xdotool key --clearmodifiers alt+F4
  local code=timeout
  for _ in $(seq 300); do
    if ! kill -0 "$pid" 2>/dev/null; then
      code=0
      wait "$pid" || code=$?
      break
    fi
    sleep 0.1
  done
  [ "$code" = 0 ] || fail "the launcher ended with $code after Alt+F4, expected 0"
}
