#!/usr/bin/env bash
# The launcher's main job end to end: with a synthetic Saturn installation,
# pressing Play starts the (stand-in) game and hides the launcher; when the
# game ends the window comes back on the Play page; a game that ends with a
# failure code brings it back with the crash line.
source "$(dirname "$0")/lib.sh"

[ -x "$test_launcher" ] || fail "no test installation at $test_launcher"
"$writer" "$data" saturn || fail "the fixture writer failed"

# The error line's colour (255, 181, 150) as ImageMagick names it.
error_pixels() {
  convert "$1" -format %c histogram:info:- | awk 'index($0, "srgb(255,181,150)") || index($0, "#FFB596") { n += $1 } END { print n + 0 }'
}

visible() { xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; }

wait_hidden() {
  for _ in $(seq 200); do visible || return 0; sleep 0.1; done
  return 1
}

# One launcher run: start it with the stand-in set to exit with code $1 once
# released, press Play, see the window hidden while the game waits, release
# the game, wait for the window and take screenshot $2, then close it.
play_once() {
  local code=$1 name=$2
  rm -f "$work/release"
  # The launcher passes its own environment on to the game.
  VOSCA_STANDIN_WAIT_FOR="$work/release" VOSCA_STANDIN_EXIT="$code" VOSCA_STANDIN_STDERR="stand-in says goodbye" \
    "$test_launcher" 2>>"$launcher_log" &
  local pid=$!
  local win
  win=$(wait_window 20) || fail "$name: no window appeared"
  sleep 0.7
  screenshot "$win" "$name-before"
  [ "$(error_pixels "$shots/$name-before.png")" -eq 0 ] || fail "$name: an error line shows before the game ran"
  # The Play page's big Play button fills the middle of the 960 x 660 window.
  xdotool mousemove --window "$win" 480 470
  sleep 0.3  # the toolkit sees the pointer arrive before the press
  xdotool click 1
  wait_hidden || fail "$name: the launcher stayed visible while the game runs"
  touch "$work/release"
  win=$(wait_window 20) || fail "$name: the launcher did not come back after the game"
  sleep 0.7
  screenshot "$win" "$name"
  "$x11_close" "$win"
  wait_exit "$pid" 20
  [ "$exit_code" = 0 ] || fail "$name: ended with $exit_code after a close request, expected 0"
}

# Pixels that differ between the tab bars of two screenshots: the current
# page's tab is underlined, so the same page gives (almost) none.
tab_bar_difference() {
  convert "$1" -crop 960x50+0+105 +repage "$work/tabs-a.png"
  convert "$2" -crop 960x50+0+105 +repage "$work/tabs-b.png"
  compare -metric AE -fuzz 10% "$work/tabs-a.png" "$work/tabs-b.png" null: 2>&1 || true
}

play_once 0 play-after-game
[ "$(error_pixels "$shots/play-after-game.png")" -eq 0 ] || fail "an error line shows after a clean game end"
[ "$(tab_bar_difference "$shots/play-after-game-before.png" "$shots/play-after-game.png")" -lt 50 ] ||
  fail "the launcher did not come back on the Play page"
grep -q '^last_play_edition = saturn$' "$data/launcher.ini" || fail "the started edition was not remembered"

play_once 1 play-after-crash
[ "$(error_pixels "$shots/play-after-crash.png")" -gt 0 ] || fail "no error line after the game failed"
grep -q 'stand-in says goodbye' "$data/last-game.log" || fail "the game's standard error is not in last-game.log"
echo "play: all checks passed"
