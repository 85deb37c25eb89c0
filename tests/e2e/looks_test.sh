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

# The same in Japanese, and in a small window where the header gets its
# second row and the tab bar wraps.
printf '[interface]\nlanguage = ja\n' > "$data/launcher.ini"
shoot "$test_launcher" look-menu-japanese
printf '[interface]\nlanguage = en\n' > "$data/launcher.ini"
shoot "$test_launcher" look-menu-small 600x500
rm -rf "$data/disc"
shoot "$launcher" look-setup-small 600x500

echo "looks: all checks passed"
