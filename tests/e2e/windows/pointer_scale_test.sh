#!/usr/bin/env bash
# The Windows launcher's pointer at a display scale of 150 %, the scale of
# most laptops: under Wine in a prefix of its own set to 144 dots per inch,
# the window focused and the real pointer resting before each look and
# click. The Windows video driver is one on which the toolkit's back end
# feeds the global pointer in every frame, in window pixels.
e2e_screen=2560x1600x24
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)

# A prefix of its own, so that no other test runs at this scale; booted
# once and kept in the build folder.
export WINEPREFIX="$build/wine-dpi-144"
export WINEDEBUG=-all
export XDG_DATA_HOME="$work/data"
"$source_dir/scripts/wine-run.sh" "$WINEPREFIX" "$dlls" reg add 'HKCU\Control Panel\Desktop' \
  /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1 || true
"$wineserver" -k 2>/dev/null || true
trap 'kill $(jobs -p) 2>/dev/null || true; "$wineserver" -k 2>/dev/null || true; rm -rf "$work" "$log"' EXIT

start_launcher "$WINEPREFIX"
size=$(xdotool getwindowgeometry "$win" | awk '/Geometry/ { print $2 }')
[ "$size" = 1440x990 ] || fail "the window is $size, not the start size at 150 % (1440x990)"
sleep 2

# Positions in toolkit units, the window's pixels at 100 %.
rest_on() {
  xdotool mousemove --window "$win" $(($1 * 3 / 2)) $(($2 * 3 / 2))
  sleep 1
}
# Pixels that differ between images $1 and $2 inside the toolkit rectangle
# $3 (w h x y).
apart_in() {
  local w h x y
  read -r w h x y <<< "$3"
  local crop="$((w * 3 / 2))x$((h * 3 / 2))+$((x * 3 / 2))+$((y * 3 / 2))"
  convert "$1" -crop "$crop" +repage "$work/a.png"
  convert "$2" -crop "$crop" +repage "$work/b.png"
  compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | awk '{ printf "%d", $1 }' || true
}

# Xvfb has no window manager: a click on empty space gives the window the
# keyboard focus, and with it the back end's own pointer.
rest_on 700 520
xdotool click 1
rest_on 700 520
import -window "$win" "$shots/windows-pointer-rest.png"
rest_on 250 256  # the "Choose BIOS ZIP" card
import -window "$win" "$shots/windows-pointer-card.png"
bios_tip="340 50 30 165"
[ "$(apart_in "$shots/windows-pointer-rest.png" "$shots/windows-pointer-card.png" "$bios_tip")" -gt 1000 ] ||
  fail "the pointer rests on the BIOS card and its tooltip does not show"
rest_on 85 128  # the "Leaderboards" tab
import -window "$win" "$shots/windows-pointer-tab.png"
[ "$(apart_in "$shots/windows-pointer-rest.png" "$shots/windows-pointer-tab.png" "$bios_tip")" -eq 0 ] ||
  fail "the pointer rests on the Leaderboards tab and the BIOS card's tooltip shows"
xdotool click 1
sleep 1
import -window "$win" "$shots/windows-pointer-leaderboards.png"
# The Files page's cards give way to the Leaderboards page.
[ "$(apart_in "$shots/windows-pointer-rest.png" "$shots/windows-pointer-leaderboards.png" "448 42 25 235")" -gt 1000 ] ||
  fail "a click on the Leaderboards tab did not open it"

close_launcher $((700 * 3 / 2)) $((520 * 3 / 2))
echo "windows pointer at 150 %: all checks passed"
