#!/usr/bin/env bash
# The Leaderboards page in the real launcher against the stand-in service:
# ten rows of a board of 100 in both looks and both languages (screenshots
# for people to look at), then, with both editions installed, paging forward
# and back, a filter, and Watch of a listed run, which downloads the run and
# starts the (stand-in) game on it with "--play-replay".
source "$(dirname "$0")/lib.sh"

[ -x "$test_launcher" ] || fail "no test installation at $test_launcher"
files="$work/service-files"
"$writer" "$files" leaderboard || fail "the fixture writer failed"

# The stand-in service, until this script ends.
svc="$work/svc"
start_online_standin "$svc"
board_path='/leaderboard?format=single-credit&levels=1&pending=1&stages=1'
cat > "$svc/script.json.new" <<JSON
{"routes": [
  {"method": "GET", "path": "$board_path&edition=arcade*", "body_file": "$files/leaderboard-arcade.txt"},
  {"method": "GET", "path": "/leaderboard*", "body_file": "$files/leaderboard.txt"},
  {"method": "GET", "path": "/r/*", "body_file": "$files/replay-arcade.vkr"}
]}
JSON
mv "$svc/script.json.new" "$svc/script.json"

# The request targets the service saw, one a line, in arrival order.
requests() {
  local head
  for head in "$svc"/log/*.head; do [ -f "$head" ] && head -n1 "$head"; done
  return 0
}
request_count() { requests | grep -c "$1" || true; }
# Waits up to 10 s for at least $2 requests matching $1.
wait_requests() {
  for _ in $(seq 100); do [ "$(request_count "$1")" -ge "$2" ] && return 0; sleep 0.1; done
  return 1
}

# The Leaderboards tab from the page shown, with the keyboard: up into the
# tab bar, to its first tab, then $2 tabs right.
open_leaderboards() {
  local win=$1 steps=$2
  xdotool windowfocus "$win"
  sleep 0.3
  local keys=(Up Left Left Left Left Left Left Left Left Left Left)
  for _ in $(seq "$steps"); do keys+=(Right); done
  keys+=(space)
  for k in "${keys[@]}"; do xdotool key "$k"; sleep 0.05; done
}

# Screenshots: the set-up look (nothing installed: Leaderboards is the first
# tab), then the menu look (both editions: the ninth tab).
shoot_page() {
  local name=$1 steps=$2 language=$3
  mkdir -p "$data"
  printf '[interface]\nlanguage = %s\n' "$language" > "$data/launcher.ini"
  local before
  before=$(request_count "/leaderboard")
  "$test_launcher" 2>>"$launcher_log" &
  local pid=$!
  local win
  win=$(wait_window 20) || fail "$name: no window appeared"
  sleep 1
  open_leaderboards "$win" "$steps"
  wait_requests "/leaderboard" $((before + 1)) || fail "$name: the page asked for no board"
  xdotool mousemove 1270 1010  # off the window: no row tooltip in the picture
  sleep 1.5
  screenshot "$win" "$name"
  "$x11_close" "$win"
  wait_exit "$pid" 20
  [ "$exit_code" = 0 ] || fail "$name: ended with $exit_code after a close request, expected 0"
  not_just_clear_colour "$shots/$name.png" || fail "$name: the window shows only the clear colour"
}
shoot_page leaderboards-setup-en 0 en
shoot_page leaderboards-setup-ja 0 ja
"$writer" "$data" saturn arcade || fail "the fixture writer failed"
shoot_page leaderboards-menu-en 8 en
shoot_page leaderboards-menu-ja 8 ja
requests | grep -qx "GET $board_path&edition=all&board=combined&settings=all&scoring_fixes=off&difficulty=4&page=1" ||
  fail "the first visit did not ask for page 1 of the standard board of all editions: $(requests)"

# Paging, a filter and Watch in the menu look, the window tall enough for
# the paging line under the ten rows.
report="$work/game-report.txt"
printf '[interface]\nlanguage = en\n' > "$data/launcher.ini"
VOSCA_STANDIN_REPORT="$report" "$test_launcher" 2>>"$launcher_log" &
pid=$!
win=$(wait_window 20) || fail "paging: no window appeared"
xdotool windowsize "$win" 960 1000
sleep 1
before=$(request_count "/leaderboard")
open_leaderboards "$win" 8
wait_requests "/leaderboard" $((before + 1)) || fail "paging: the page asked for no board"
sleep 1

# Where the controls are in this window (toolkit units are pixels here).
click_at() {
  xdotool mousemove --window "$win" "$1" "$2"
  sleep 0.3  # the toolkit sees the pointer arrive before the press
  xdotool click 1
  sleep 0.3
}
next_button=(223 629)
previous_button=(70 629)
arcade_button=(187 225)
first_watch=(901 301)

page1="$board_path&edition=all&board=combined&settings=all&scoring_fixes=off&difficulty=4&page=1"
page2="$board_path&edition=all&board=combined&settings=all&scoring_fixes=off&difficulty=4&page=2"
first_visits=$(request_count "$page1")
for _ in $(seq 9); do click_at "${next_button[@]}"; done
xdotool mousemove 1270 1010
sleep 0.5
screenshot "$win" leaderboards-page-10
[ "$(request_count "&page=2")" -eq 0 ] || fail "display pages 2 to 10 asked the service"
click_at "${next_button[@]}"
wait_requests "$page2" 1 || fail "Next on display page 10 did not ask for service page 2: $(requests)"
sleep 1
click_at "${previous_button[@]}"
wait_requests "$page1" $((first_visits + 1)) || fail "Previous did not go back to service page 1: $(requests)"
sleep 1
click_at "${arcade_button[@]}"
arcade="$board_path&edition=arcade&settings=all&scoring_fixes=off&difficulty=4&page=1"
wait_requests "$arcade" 1 || fail "the Arcade filter asked for no arcade board at difficulty 4: $(requests)"
sleep 1
xdotool mousemove 1270 1010
sleep 0.5
screenshot "$win" leaderboards-arcade

# Watch the first run: downloaded, saved in the library and played.
click_at "${first_watch[@]}"
wait_requests "GET /r/" 1 || fail "Watch downloaded nothing: $(requests)"
for _ in $(seq 200); do [ -s "$report" ] && break; sleep 0.1; done
[ -s "$report" ] || fail "Watch did not start the game"
grep -qx 'arg --play-replay' "$report" || fail "the game was not asked to play a replay: $(cat "$report")"
played=$(grep -A1 -x 'arg --play-replay' "$report" | tail -n1)
case "$played" in
  *"replays/online/"*"/Online - Pilot 1 - "*.vkr) ;;
  *) fail "the game played $played, not the saved run" ;;
esac
win=$(wait_window 20) || fail "the launcher did not come back after the game"
"$x11_close" "$win"
wait_exit "$pid" 20
[ "$exit_code" = 0 ] || fail "ended with $exit_code after a close request, expected 0"

echo "leaderboards: all checks passed"
