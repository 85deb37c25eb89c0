#!/usr/bin/env bash
# The road of one scored run end to end: with a linked pilot and sharing on,
# Play starts the (stand-in) game with the score queue; the game queues a
# finished run and waits for its score notice. The launcher announces the run
# once (its entry renamed "-shown", one rank request, the notice file written
# for the game, whose bytes the game keeps), then uploads it with the pilot's
# headers and removes it once the service took it.
source "$(dirname "$0")/lib.sh"

[ -x "$test_launcher" ] || fail "no test installation at $test_launcher"
"$writer" "$data" saturn || fail "the fixture writer failed"

pilot_id=00112233445566778899aabbccddeeff
replay_id=fedcba9876543210fedcba9876543210
token=$(printf 'a%.0s' $(seq 32))$(printf '7%.0s' $(seq 32))
run=score-950-ship2-level5-v1.2.3-exit
queue="$data/pending-scores/1234"

start_online_standin "$work/service"

# The link check confirms the pilot; one other pilot is on the board; the
# upload answers after a moment, so the announced entry can be seen.
cat > "$work/service/script.json" <<JSON
{"routes": [
  {"method": "POST", "path": "/api/pilot/device/status", "body": "$pilot_id\nAce Pilot"},
  {"method": "GET", "path": "/leaderboard*", "body": "VKS5\t0\n1\t1\t$replay_id\tBee\t1,000\tStage 6"},
  {"method": "POST", "path": "/api/replays", "body": "$replay_id", "delay_ms": 2500}
]}
JSON

# A linked pilot with sharing on, as the Pilot page leaves it.
mkdir -p "$queue" "$data/pilot-devices/ABCDEFGH"
printf 'Authorization: Bearer %s\n' "$token" > "$data/pilot-devices/ABCDEFGH/authorization"
printf '[pilot]\nid = %s\ndevice = ABCDEFGH\ndevice_owned = true\n' "$pilot_id" > "$data/pilot.ini"
cat >> "$data/settings.ini" <<INI
[online]
board_name = Ace Pilot
score_uploads = true
replay_uploads = true
automatic_scores = 1234
INI

visible() { xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; }

VOSCA_STANDIN_RUNS="$run" VOSCA_STANDIN_CAPTURE="$work/notice.txt" VOSCA_STANDIN_REPORT="$work/report.txt" \
  "$test_launcher" 2>>"$launcher_log" &
pid=$!
win=$(wait_window 20) || fail "no window appeared"
sleep 0.7
xdotool mousemove --window "$win" 480 470
sleep 0.3
xdotool click 1

# Watch the queue until the run has gone: the announced name must show.
seen_shown=no
for _ in $(seq 400); do
  [ -d "$queue/$run-shown" ] && seen_shown=yes
  [ -z "$(ls -A "$queue")" ] && [ -f "$work/notice.txt" ] && break
  sleep 0.1
done
grep -q -- "^arg --ranked-replays$" "$work/report.txt" || fail "the game was not given the score queue"
[ -f "$work/notice.txt" ] || fail "no score notice reached the game"
[ "$seen_shown" = yes ] || fail "the entry was never renamed $run-shown"
[ -z "$(ls -A "$queue")" ] || fail "the queue still holds: $(ls "$queue")"

# The notice file as the game read it: icon, line feed, the text.
expected=$(printf 'P\n950 points\n#2\nSega Saturn \xc2\xb7 Difficulty 5 \xc2\xb7 Original scoring')
[ "$(cat "$work/notice.txt")" = "$expected" ] || fail "notice file: $(od -c "$work/notice.txt" | head)"

# Announced once: one rank request; uploaded once, with the exact headers.
rank_requests=$(grep -l '^GET /leaderboard' "$work/service/log/"*.head | wc -l)
[ "$rank_requests" -eq 1 ] || fail "$rank_requests rank requests"
uploads=$(grep -l '^POST /api/replays' "$work/service/log/"*.head)
[ "$(echo "$uploads" | wc -l)" -eq 1 ] || fail "uploads: $uploads"
head_file=$uploads
for line in "Content-Type: application/octet-stream" "X-Vosca-Pilot: Ace Pilot" "Authorization: Bearer $token" \
            "X-Vosca-Account: 1" "X-Vosca-Owner: $pilot_id" "X-Vosca-Game-Version: 1.2.3" \
            "X-Vosca-Reported-Score: 950" "X-Vosca-Reported-Ship: 2"; do
  grep -qxF "$line" "$head_file" || fail "the upload lacks \"$line\": $(cat "$head_file")"
done
grep -q '^X-Vosca-Upload-Version: [0-9]*\.[0-9]*\.[0-9]*$' "$head_file" || fail "no upload version: $(cat "$head_file")"
[ "$(head -c 4 "${head_file%.head}.body")" = VKRP ] || fail "the upload's body is not the replay"
grep -q "$token" "$launcher_log" && fail "the token reached the launcher's output"

"$x11_close" "$(wait_window 20)" || true
wait_exit "$pid" 20
[ "$exit_code" = 0 ] || fail "ended with $exit_code after a close request"
echo "score queue: all checks passed"
