#!/usr/bin/env bash
# A pilot end to end, with the stand-in service and the stand-in game: a
# linked pilot with sharing on sends the game its name and the score queue;
# once the service no longer confirms the pilot ("pending"), the launcher
# treats it as absent for the rest of its run, and the game gets neither.
source "$(dirname "$0")/lib.sh"

[ -x "$test_launcher" ] || fail "no test installation at $test_launcher"
"$writer" "$data" saturn || fail "the fixture writer failed"

svc="$work/svc"
start_online_standin "$svc"

pilot_id=fedcba9876543210fedcba9876543210
token=0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef

# The service answers the link check with $1 (JSON text).
answer_status() {
  printf '{"routes": [{"method": "POST", "path": "/api/pilot/device/status", "body": %s}]}\n' "$1" > "$svc/script.new"
  mv "$svc/script.new" "$svc/script.json"
}
status_checks() { grep -l '^POST /api/pilot/device/status' "$svc"/log/*.head 2>/dev/null | wc -l; }

# A pilot linked on this device, named Ace, sharing scores into queue 4242.
mkdir -p "$data/pilot-devices/ABCD2345"
printf 'Authorization: Bearer %s\n' "$token" > "$data/pilot-devices/ABCD2345/authorization"
printf '[pilot]\nid = %s\ndevice = ABCD2345\ndevice_owned = true\n' "$pilot_id" > "$data/pilot.ini"
printf '[online]\nboard_name = Ace\nautomatic_scores = 4242\nscore_uploads = true\nreplay_uploads = true\n[replays]\npilot = Ace\n' \
  > "$data/settings.ini"

# One launcher run: wait for its link check number $1 to be answered, press
# Play, and keep the stand-in game's report in $2.
play_after_check() {
  local checks=$1 report=$2
  rm -f "$report"
  VOSCA_STANDIN_REPORT="$report" "$test_launcher" 2>>"$launcher_log" &
  local pid=$!
  local win
  win=$(wait_window 20) || fail "$report: no window appeared"
  for _ in $(seq 300); do [ "$(status_checks)" -ge "$checks" ] && break; sleep 0.1; done
  [ "$(status_checks)" -ge "$checks" ] || fail "$report: the launcher made no link check"
  sleep 1  # the answer reaches the launcher and is applied
  screenshot "$win" "${report##*/}-before"
  xdotool mousemove --window "$win" 480 470
  sleep 0.3
  xdotool click 1
  for _ in $(seq 200); do [ -s "$report" ] && break; sleep 0.1; done
  [ -s "$report" ] || fail "$report: the game did not start"
  win=$(wait_window 20) || fail "$report: the launcher did not come back after the game"
  "$x11_close" "$win"
  wait_exit "$pid" 20
  [ "$exit_code" = 0 ] || fail "$report: ended with $exit_code after a close request, expected 0"
}

answer_status "\"$pilot_id\\nAce\""
play_after_check 1 "$work/pilot-linked"
grep -qx 'arg --ranked-replays' "$work/pilot-linked" || fail "a linked pilot sharing scores gave no --ranked-replays"
grep -A1 -x 'arg --ranked-replays' "$work/pilot-linked" | grep -qx "arg $data/pending-scores/4242" ||
  fail "the score queue is not the one after --ranked-replays"
grep -qx 'env VOSCA_PILOT_NAME=Ace' "$work/pilot-linked" || fail "the game did not get the pilot's name"

answer_status '"pending"'
play_after_check 2 "$work/pilot-unverified"
! grep -q -- '--ranked-replays' "$work/pilot-unverified" || fail "an unverified pilot still sends runs to the score queue"
grep -qx 'env VOSCA_PILOT_NAME=' "$work/pilot-unverified" || fail "an unverified pilot's name reached the game"
# Only this run distrusts the pilot: nothing on disk changed.
grep -q "^id = $pilot_id\$" "$data/pilot.ini" || fail "the pilot was removed from pilot.ini"
[ -f "$data/pilot-devices/ABCD2345/authorization" ] || fail "the grant file was removed"
grep -q "$token" "$launcher_log" && fail "the token reached the launcher's output"

exec 7>&-
echo "pilot: all checks passed"
