#!/usr/bin/env bash
# The extra ship end to end: the synthetic PlayStation disc's CUE sheet,
# dropped on the test installation's Files page, is imported on its task; the
# three ship files land in "ps1-imra" and the card shows its check mark. With
# the ship turned on, the Practise page offers a fourth ship, and a practise
# start with it reaches the (stand-in) game. Screenshots go to
# $VOSCA_BUILD_DIR/screenshots for people to look at.
source "$(dirname "$0")/lib.sh"

x11_drop="$build/tools/x11-drop"
for program in "$test_launcher" "$writer" "$x11_drop"; do
  [ -x "$program" ] || fail "missing $program"
done

# The check mark's colour (106, 221, 167) inside the extra ship's card.
tick_pixels() {
  convert "$1" -crop 360x36+25+377 +repage -format %c histogram:info:- |
    awk 'index($0, "srgb(106,221,167)") { n += $1 } END { print n + 0 }'
}

# A Saturn installation to practise with, the ship switched on, and the
# player's disc in a path with a space.
"$writer" "$data" saturn || fail "the fixture writer failed"
"$writer" "$work/my discs" ps-disc || fail "the fixture writer failed"
"$writer" "$work/expected" imra || fail "the fixture writer failed"
printf '[game]\nenable_imra = true\n' > "$data/settings.ini"
report="$work/standin-report.txt"

VOSCA_STANDIN_REPORT="$report" "$test_launcher" 2>>"$launcher_log" &
pid=$!
win=$(wait_window 20) || fail "no window appeared"
sleep 1

# The Files tab, at the right end of the tab bar.
xdotool mousemove --window "$win" 880 129
sleep 0.3
xdotool click 1
sleep 1
screenshot "$win" imra-drop-before
[ "$(tick_pixels "$shots/imra-drop-before.png")" -eq 0 ] || fail "the ship's card shows a check mark before the import"

"$x11_drop" "$win" "$work/my discs/playstation/imra.cue" || fail "the window did not take the drop"
for _ in $(seq 300); do
  [ -f "$data/ps1-imra/imra-select.bin" ] && break
  sleep 0.1
done
for name in imra.bin imra-web.bin imra-select.bin; do
  cmp -s "$work/expected/ps1-imra/$name" "$data/ps1-imra/$name" || fail "$name differs from the ship file the disc gives"
done
[ -z "$(find "$data" -maxdepth 1 -name 'ps1-import-*')" ] || fail "a staging folder stayed behind"

sleep 1
screenshot "$win" imra-drop-after
ticks=$(tick_pixels "$shots/imra-drop-after.png")
[ "$ticks" -gt 5 ] || fail "the ship's card shows no check mark after the import ($ticks pixels)"

# The Practise tab: four ships; the fourth, then Start practise.
xdotool mousemove --window "$win" 135 129
sleep 0.3
xdotool click 1
sleep 1
screenshot "$win" imra-practise
xdotool mousemove --window "$win" 840 290
sleep 0.3
xdotool click 1
sleep 0.5
xdotool mousemove --window "$win" 480 535
sleep 0.3
xdotool click 1
for _ in $(seq 100); do
  [ -s "$report" ] && break
  sleep 0.1
done
[ -s "$report" ] || fail "the practise start did not reach the game"
grep -qx 'arg 1 24 0 3 3 stage repeat 4' "$report" || fail "the game was not started with the fourth ship: $(grep '^arg' "$report" | tr '\n' ' ')"

win=$(wait_window 20) || fail "the launcher did not come back after the game"
"$x11_close" "$win"
wait_exit "$pid" 20
[ "$exit_code" = 0 ] || fail "ended with $exit_code after a close request, expected 0"
echo "imra drop: all checks passed"
