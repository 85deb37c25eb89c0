#!/usr/bin/env bash
# A player with only a gamepad, from nothing to playing: the test
# installation starts on an empty data folder (the Files page), its scripted
# virtual gamepad moves to the Saturn card and presses it, the launcher's own
# file chooser opens in the Downloads folder, the pad walks into the folder
# that holds the synthetic Saturn disc and imports it, then goes to the Play
# page and starts the stand-in game. No mouse and no keys. Screenshots of the
# chooser go to $VOSCA_BUILD_DIR/screenshots for people to look at.
source "$(dirname "$0")/lib.sh"

for program in "$test_launcher" "$writer"; do
  [ -x "$program" ] || fail "missing $program"
done

# The player's folders: SDL finds Downloads through the XDG user folders.
export HOME="$work/home"
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME/Downloads/my discs" "$XDG_CONFIG_HOME"
echo 'XDG_DOWNLOAD_DIR="$HOME/Downloads"' > "$XDG_CONFIG_HOME/user-dirs.dirs"
source_folder="$HOME/Downloads/my discs/saturn"
"$writer" "$HOME/Downloads/my discs" saturn || fail "the fixture writer failed"
mv "$HOME/Downloads/my discs/disc" "$source_folder"
# No system file dialog could be shown here anyway; the chooser must not need one.
export SDL_FILE_DIALOG_DRIVER=none

[ ! -e "$data" ] || fail "the data folder is not empty at the start"

script="$work/gamepad-script.txt"
trace="$work/gamepad-trace.txt"
report="$work/game-report.txt"
# Each "axis leftx 0" line does nothing but mark a moment the test waits for
# before it takes a screenshot; the pad then rests long enough for it.
cat > "$script" <<'EOF'
# Files page: the BIOS button has the focus; right to the Saturn card, press it
30 press dpright
+10 press a
+40 axis leftx 0
# the chooser in Downloads: down past "Import this folder" to "my discs"
+120 press dpdown
+8 press dpdown
+8 press a
+40 axis leftx 0
# in "my discs": down to "saturn" and into it
+120 press dpdown
+8 press dpdown
+8 press a
+40 axis leftx 0
# in "saturn": down to "Import this folder" and press it
+120 press dpdown
+8 press a
# the import runs; then the right shoulder to the Play page
+700 press rightshoulder
+40 axis leftx 0
# Play page: down from the edition to the scoring rules to Play
+120 press dpdown
+8 press dpdown
+8 press a
+10 axis leftx 0
EOF
commands=$(grep -cv '^#' "$script")

# Waits until the trace holds $1 lines: the launcher has run that many commands.
wait_trace() {
  for _ in $(seq 600); do
    [ -f "$trace" ] && [ "$(wc -l < "$trace")" -ge "$1" ] && return 0
    sleep 0.1
  done
  fail "the script stopped after $(wc -l < "$trace" 2>/dev/null || echo 0) of $1 commands"
}

VOSCA_TEST_INPUT_SCRIPT="$script" VOSCA_TEST_INPUT_TRACE="$trace" VOSCA_STANDIN_REPORT="$report" \
  "$test_launcher" 2>>"$launcher_log" &
pid=$!
win=$(wait_window 20) || fail "no window appeared"

wait_trace 3
sleep 0.3
screenshot "$win" gamepad-chooser-downloads
wait_trace 7
sleep 0.3
screenshot "$win" gamepad-chooser-folder
wait_trace 11
sleep 0.3
screenshot "$win" gamepad-chooser-saturn
wait_trace 15
sleep 0.3
screenshot "$win" gamepad-play-page

# The game starts and writes its report; the launcher hides meanwhile and
# comes back when the game ends.
for _ in $(seq 300); do
  [ -s "$report" ] && break
  sleep 0.1
done
[ -s "$report" ] || fail "the stand-in game was not started"
wait_trace "$commands"
win=$(wait_window 20) || fail "the launcher did not come back after the game"
"$x11_close" "$win"
wait_exit "$pid" 20
[ "$exit_code" = 0 ] || fail "ended with $exit_code after a close request, expected 0"

# The chooser showed where the player was, in the launcher's own window.
for shot in gamepad-chooser-downloads gamepad-chooser-folder gamepad-chooser-saturn; do
  not_just_clear_colour "$shots/$shot.png" || fail "$shot.png shows nothing"
done

# The disc went in whole, from the folder the pad chose.
[ -f "$data/setup-complete" ] || fail "no setup-complete marker: the disc was not imported"
for n in $(seq -w 1 52); do
  cmp -s "$source_folder/track$n.bin" "$data/disc/track$n.bin" || fail "track $n was not imported as it is"
done
cmp -s "$source_folder/game.cue" "$data/disc/game.cue" || fail "the CUE sheet differs"

# The page before each command: Files (0) throughout the chooser and the
# import, then Play (4); the Saturn edition was started.
pages=$(awk '{ sub("page=", "", $NF); printf "%s ", $NF }' "$trace")
expected="0 0 0 0 0 0 0 0 0 0 0 0 0 0 4 4 4 4 4 "
[ "$pages" = "$expected" ] || fail "pages seen: $pages, expected: $expected"
grep -q '^last_play_edition = saturn$' "$data/launcher.ini" || fail "the Saturn edition was not the one started"
grep -q "^cwd $data\$" "$report" || fail "the game did not start in the data folder: $(cat "$report")"

echo "gamepad import: all checks passed"
