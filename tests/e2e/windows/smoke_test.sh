#!/usr/bin/env bash
# The Windows launcher starts under Wine on an X server of its own: its
# window appears with its title, draws its first page, and closes with exit
# code 0 on Alt+F4.
set -euo pipefail

# As tests/e2e/lib.sh: a random server number, and no server reset when the
# last client leaves.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24 -noreset" bash "$0" "$@"
fi

build=${VOSCA_BUILD_DIR:?set by ctest}
source_dir=${VOSCA_SOURCE_DIR:?set by ctest}
dlls=${VOSCA_WINDOWS_DLLS:?set by ctest}
title="Vosca Kelpa Ostrevan Edition"
shots="$build/screenshots"
mkdir -p "$shots"
log=$(mktemp)

# The prefix's desktop process lives as long as its Wine server and keeps the
# display it was started with: the one the test session booted without a
# display cannot make windows. Restart the server under this X server, and
# afterwards leave a fresh one up, display-less, for the tests still to run.
export WINEPREFIX="$build/wine"
wineserver=/usr/lib/wine/wineserver
"$wineserver" -k 2>/dev/null || true
restore_server() {
  "$wineserver" -k 2>/dev/null || true
  DISPLAY= "$wineserver" -p60 2>/dev/null || true
}
trap 'kill $(jobs -p) 2>/dev/null || true; rm -f "$log"; restore_server' EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -s "$log" ] && { echo "launcher output:" >&2; cat "$log" >&2; }
  exit 1
}

"$source_dir/scripts/wine-run.sh" "$build/wine" "$dlls" "$build/install/vosca-kelpa-launcher.exe" >"$log" 2>&1 &
pid=$!

# Wine may take a while to set up its first window.
id=""
for _ in $(seq 600); do
  id=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1 || true)
  [ -n "$id" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the launcher ended before its window appeared"
  sleep 0.1
done
[ -n "$id" ] || fail "no window titled \"$title\" appeared"

# The first page is drawn once the window shows more than its clear colour.
drawn=0
for _ in $(seq 100); do
  import -window "$id" "$shots/windows-startup.png" 2>/dev/null || true
  colours=$(convert "$shots/windows-startup.png" -format %c histogram:info:- 2>/dev/null | wc -l || true)
  [ "${colours:-0}" -gt 8 ] && { drawn=1; break; }
  sleep 0.2
done
[ "$drawn" = 1 ] || fail "the window shows no page"

# Xvfb has no window manager: a click gives the window the focus first.
xdotool mousemove --window "$id" 480 40 click 1
sleep 0.5
xdotool key --clearmodifiers alt+F4

code=timeout
for _ in $(seq 300); do
  if ! kill -0 "$pid" 2>/dev/null; then
    code=0
    wait "$pid" || code=$?
    break
  fi
  sleep 0.1
done
[ "$code" = 0 ] || fail "the launcher ended with $code after Alt+F4, expected 0"
echo "windows smoke start: all checks passed"
