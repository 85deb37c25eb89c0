#!/usr/bin/env bash
# The window frame's two looks in the real launcher. The set-up look shows
# while no edition is installed: the shipped launcher on an empty data folder.
# The menu look shows once one is: the test installation (linked with the test
# data tables) on a data folder holding the synthetic Saturn disc. Screenshots
# go to $VOSCA_BUILD_DIR/screenshots for people to look at.
source "$(dirname "$0")/lib.sh"

[ -x "$test_launcher" ] || fail "no test installation at $test_launcher"
[ -x "$writer" ] || fail "no fixture writer at $writer"

# Starts launcher $1, optionally resizes its window to $3, takes the
# screenshot $2 and closes the window, expecting exit code 0.
shoot() {
  local program=$1 name=$2 size=${3:-}
  "$program" 2>>"$launcher_log" &
  local pid=$!
  local win
  if ! win=$(wait_window 20); then
    kill -0 "$pid" 2>/dev/null && echo "the launcher still runs" >&2
    xdotool search --name "$title" 2>/dev/null | while read -r w; do
      echo "window $w: $(xdotool getwindowname "$w" 2>/dev/null) $(xwininfo -id "$w" 2>/dev/null | grep 'Map State')" >&2
    done
    fail "$name: no window appeared"
  fi
  if [ -n "$size" ]; then
    xdotool windowsize "$win" ${size/x/ }
  fi
  sleep 1
  screenshot "$win" "$name"
  "$x11_close" "$win"
  wait_exit "$pid" 20
  [ "$exit_code" = 0 ] || fail "$name: ended with $exit_code after a close request, expected 0"
  not_just_clear_colour "$shots/$name.png" || fail "$name: the window shows only the clear colour"
}

menu_background='#000818'

# Set-up look: nothing installed.
shoot "$launcher" look-setup
[ "$(colour_count "$shots/look-setup.png" "$menu_background")" -eq 0 ] ||
  fail "the set-up look shows the menu look's background"

# The shipped launcher never counts synthetic data as installed.
"$writer" "$data" saturn || fail "the fixture writer failed"
shoot "$launcher" look-setup-shipped-tables
[ "$(colour_count "$shots/look-setup-shipped-tables.png" "$menu_background")" -eq 0 ] ||
  fail "the shipped launcher took the synthetic disc for installed"

# Menu look: the test installation sees the disc.
shoot "$test_launcher" look-menu
pixels=$(colour_count "$shots/look-menu.png" "$menu_background")
[ "$pixels" -gt 100000 ] || fail "the menu look's background covers only $pixels pixels"

# The settings pages and the Replays page (on a library of synthetic
# replays) in the menu look, in both languages, reached from the
# page shown with the keyboard as a player without a mouse would: up into the
# tab bar, to its first tab (Play), then right to the page's tab.
open_tab() {
  local win=$1 steps=$2
  local keys=(Up Left Left Left Left Left Left Left Left Left Left)
  for _ in $(seq "$steps"); do keys+=(Right); done
  keys+=(space)
  for k in "${keys[@]}"; do xdotool key "$k"; sleep 0.05; done
  sleep 0.5
}
# Pixels that differ between two screenshots.
pixels_apart() { compare -metric AE "$1" "$2" null: 2>&1 | awk '{ printf "%d", $1 }' || true; }
"$writer" "$data" replays || fail "the fixture writer failed"
for language in en ja; do
  printf '[interface]\nlanguage = %s\n' "$language" > "$data/launcher.ini"
  "$test_launcher" 2>>"$launcher_log" &
  pid=$!
  win=$(wait_window 20) || fail "settings pages ($language): no window appeared"
  sleep 1
  xdotool windowfocus "$win"
  sleep 0.3
  screenshot "$win" "settings-play-$language"
  for entry in game:2 graphics:4 sound:5 hud:6 replays:7; do
    name="settings-${entry%%:*}-$language"
    open_tab "$win" "${entry#*:}"
    screenshot "$win" "$name"
    not_just_clear_colour "$shots/$name.png" || fail "$name: the window shows only the clear colour"
    pixels=$(colour_count "$shots/$name.png" "$menu_background")
    [ "$pixels" -gt 100000 ] || fail "$name: no menu look (background covers $pixels pixels)"
  done
  "$x11_close" "$win"
  wait_exit "$pid" 20
  [ "$exit_code" = 0 ] || fail "settings pages ($language): ended with $exit_code after a close request, expected 0"
  # Each page shows something of its own: none looks like the Play page or
  # like the page before it (a tab that did not open leaves the page as it was).
  shown=(play game graphics sound hud replays)
  for a in 1 2 3 4 5; do
    for b in 0 $((a - 1)); do
      [ "$b" = "$a" ] && continue
      apart=$(pixels_apart "$shots/settings-${shown[a]}-$language.png" "$shots/settings-${shown[b]}-$language.png")
      [ "${apart:-0}" -gt 5000 ] ||
        fail "settings pages ($language): ${shown[a]} and ${shown[b]} differ in only $apart pixels"
    done
  done
done
rm -f "$data/launcher.ini"

# The same in Japanese, and in a small window where the header gets its
# second row and the tab bar wraps.
printf '[interface]\nlanguage = ja\n' > "$data/launcher.ini"
shoot "$test_launcher" look-menu-japanese
printf '[interface]\nlanguage = en\n' > "$data/launcher.ini"
shoot "$test_launcher" look-menu-small 600x500
rm -rf "$data/disc"
shoot "$launcher" look-setup-small 600x500

echo "looks: all checks passed"
