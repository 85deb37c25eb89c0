#!/usr/bin/env bash
# The Windows launcher starts under Wine on an X server of its own: its
# window appears with its title, draws its first page, and closes with exit
# code 0 on Alt+F4.
source "$(dirname "$0")/lib.sh"

# The prefix's desktop process lives as long as its Wine server and keeps the
# display it was started with: the one the test session booted without a
# display cannot make windows. Restart the server under this X server, and
# afterwards leave a fresh one up, display-less, for the tests still to run.
export WINEPREFIX="$build/wine"
"$wineserver" -k 2>/dev/null || true
restore_server() {
  "$wineserver" -k 2>/dev/null || true
  DISPLAY= "$wineserver" -p60 2>/dev/null || true
}
trap 'kill $(jobs -p) 2>/dev/null || true; rm -f "$log"; restore_server' EXIT

start_launcher "$build/wine"
id=$win

# The first page is drawn once the window shows more than its clear colour.
drawn=0
for _ in $(seq 100); do
  import -window "$id" "$shots/windows-startup.png" 2>/dev/null || true
  colours=$(convert "$shots/windows-startup.png" -format %c histogram:info:- 2>/dev/null | wc -l || true)
  [ "${colours:-0}" -gt 8 ] && { drawn=1; break; }
  sleep 0.2
done
[ "$drawn" = 1 ] || fail "the window shows no page"

close_launcher 480 40
echo "windows smoke start: all checks passed"
