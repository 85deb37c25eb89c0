#!/usr/bin/env bash
# Watch links end to end, with the test installation, the stand-in service
# and the stand-in game: a link on the command line, and a link dropped on
# the window as plain text (the way X11 hands over a dropped link), each
# download their replay, keep it under replays/online and start the game to
# play it.
source "$(dirname "$0")/lib.sh"

source_dir=${VOSCA_SOURCE_DIR:?set by ctest}
x11_drop="$build/tools/x11-drop"
for program in "$test_launcher" "$writer" "$x11_drop"; do
  [ -x "$program" ] || fail "missing $program"
done
"$writer" "$data" saturn || fail "the fixture writer failed"
"$writer" "$work/library" replays || fail "the fixture writer failed"
body="$work/library/replays/2025-03-07 14.05.09 Saturn/2025-03-07 14.05.09 Saturn.vkr"

start_online_standin

first=0123456789abcdef0123456789abcdef
second=fedcba9876543210fedcba9876543210
cat > "$work/service/script.json" <<JSON
{"routes": [
  {"method": "GET", "path": "/r/$first.vkr", "body_file": "$body"},
  {"method": "GET", "path": "/r/$second.vkr", "body_file": "$body"}
]}
JSON

report="$work/report.txt"

# Waits for the stand-in game started for watch link $1 and checks that it
# played the replay saved from the service.
played() {
  local id=$1
  local saved="$data/replays/online/$id/Online - Replay ${id:0:8}.vkr"
  for _ in $(seq 300); do [ -s "$report" ] && break; sleep 0.1; done
  [ -s "$report" ] || fail "$id: no game was started"
  grep -A1 -xF "arg --play-replay" "$report" | tail -n1 | grep -qxF "arg $saved" ||
    fail "$id: the game was not asked to play the saved replay: $(cat "$report")"
  cmp -s "$saved" "$body" || fail "$id: the saved replay is not the service's"
  [ "$(cat "$work/service/log/"*.head | grep -cx "GET /r/$id.vkr")" = 1 ] || fail "$id: not downloaded once"
  rm -f "$report"
}

# On the command line.
VOSCA_STANDIN_REPORT="$report" "$test_launcher" "voscakelpa://watch/$first" 2>>"$launcher_log" &
pid=$!
played "$first"
sleep 1  # the game has ended by now; the window comes back
win=$(wait_window 20) || fail "the launcher did not come back after the replay"
sleep 0.7
screenshot "$win" watch-link-after-game

# Dropped as text.
"$x11_drop" "$win" --text "voscakelpa://watch/$second" || fail "the window did not take the dropped link"
played "$second"
sleep 1
win=$(wait_window 20) || fail "the launcher did not come back after the dropped link's replay"
"$x11_close" "$win"
wait_exit "$pid" 20
[ "$exit_code" = 0 ] || fail "ended with $exit_code after a close request, expected 0"
echo "watch links: all checks passed"
