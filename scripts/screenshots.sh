#!/bin/bash
# Regenerates the README's pictures of the launcher, docs/screenshots/*.png,
# from the test installation on an X server of its own: the menu look with
# the synthetic Saturn and arcade data installed, and the first start's Files
# page. Run it by hand after the look changes (CI does not): make, then
#   scripts/screenshots.sh [build folder]
# Each run uses fresh data folders, never the player's own.
set -euo pipefail
if [ -z "${VOSCA_SCREENSHOT_DISPLAY:-}" ]; then
  exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24 -noreset" \
    env VOSCA_SCREENSHOT_DISPLAY=1 bash "$0" "$@"
fi
build=$(cd "${1:-build}" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out="$source_dir/docs/screenshots"
launcher="$build/test-install/vosca-kelpa-launcher-test"
writer="$build/tests/vosca-write-fixtures"
title="Vosca Kelpa Ostrevan Edition"
mkdir -p "$out"

work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export ZIZEVEZEVUDOZA=1
# The pointer out of the way, so no tooltip covers the page.
xdotool mousemove 1279 1023

# shoot <name> [editions...]: a launcher on a new data folder holding the
# given synthetic data, photographed once it has settled.
shoot() {
  local name=$1 id=""
  shift
  export XDG_DATA_HOME="$work/$name"
  local data="$XDG_DATA_HOME/Vosca Kelpa/Vudodare"
  mkdir -p "$data"
  [ $# -gt 0 ] && "$writer" "$data" "$@"
  "$launcher" 2>/dev/null &
  pid=$!
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || { echo "screenshots: no launcher window for $name" >&2; exit 1; }
  sleep 2
  import -window "$id" "$work/$name.png"
  # Small files in the repository: a palette of 64 colours is plenty here.
  convert "$work/$name.png" -strip -colors 64 "PNG8:$out/$name.png"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
  echo "screenshots: $out/$name.png" >&2
}

shoot menu-look saturn arcade
shoot first-start
