#!/usr/bin/env bash
# A Saturn disc folder dropped on the real launcher's window is imported: the
# test installation (linked with the test data tables) starts on an empty
# data folder in the set-up look, the synthetic disc folder arrives through
# XDND as from a file manager, the 52 tracks, the CUE sheet and the marker
# file land in the data folder, and the window turns to the menu look.
# Screenshots go to $VOSCA_BUILD_DIR/screenshots for people to look at.
source "$(dirname "$0")/lib.sh"

x11_drop="$build/tools/x11-drop"
for program in "$test_launcher" "$writer" "$x11_drop"; do
  [ -x "$program" ] || fail "missing $program"
done

menu_background='#000818'

# The player's copy: a folder of track files, in a path with a space, as
# players' folders often have.
source_folder="$work/my discs/saturn"
"$writer" "$work/my discs" saturn || fail "the fixture writer failed"
mv "$work/my discs/disc" "$source_folder"

"$test_launcher" 2>>"$launcher_log" &
pid=$!
win=$(wait_window 20) || fail "no window appeared"
sleep 1
screenshot "$win" saturn-drop-before
[ "$(colour_count "$shots/saturn-drop-before.png" "$menu_background")" -eq 0 ] ||
  fail "an empty data folder shows the menu look"

"$x11_drop" "$win" "$source_folder" || fail "the window did not take the drop"

# The import runs on its own task; the marker file is written last.
for _ in $(seq 300); do
  [ -f "$data/setup-complete" ] && break
  sleep 0.1
done
[ -f "$data/setup-complete" ] || fail "no setup-complete marker after the drop"
for n in $(seq -w 1 52); do
  cmp -s "$source_folder/track$n.bin" "$data/disc/track$n.bin" || fail "track $n was not imported as it is"
done
cmp -s "$source_folder/game.cue" "$data/disc/game.cue" || fail "the CUE sheet differs"
[ -z "$(find "$data" -maxdepth 1 -name 'import-*')" ] || fail "a staging folder stayed behind"

sleep 1
screenshot "$win" saturn-drop-after
pixels=$(colour_count "$shots/saturn-drop-after.png" "$menu_background")
[ "$pixels" -gt 100000 ] || fail "no menu look after the import (background covers $pixels pixels)"

"$x11_close" "$win"
wait_exit "$pid" 20
[ "$exit_code" = 0 ] || fail "ended with $exit_code after a close request, expected 0"
echo "saturn drop: all checks passed"
