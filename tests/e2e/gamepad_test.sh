#!/usr/bin/env bash
# The launcher with a gamepad alone, no mouse and no keys: the test
# installation's scripted virtual gamepad walks from the Play page through
# every tab with the right shoulder and back again with the left one to the
# Controls page, starts a capture on a controller binding with the south
# button and binds the north button ("y") to it. The settings file must then
# hold the binding in the pad's own section. The shipped launcher must have
# no scripted gamepad at all.
source "$(dirname "$0")/lib.sh"

[ -x "$test_launcher" ] || fail "no test installation at $test_launcher"
"$writer" "$data" saturn || fail "the fixture writer failed"

script="$work/gamepad-script.txt"
trace="$work/gamepad-trace.txt"

# The shipped launcher: no trace of the feeder in the program, and with the
# script variables set it neither runs the script nor writes the trace.
if grep -q VOSCA_TEST_INPUT_SCRIPT "$launcher"; then
  fail "the shipped launcher contains the input feeder"
fi
grep -q VOSCA_TEST_INPUT_SCRIPT "$test_launcher" || fail "the test launcher has no input feeder to look for"
printf '5 press rightshoulder\n10 press rightshoulder\n' > "$script"
VOSCA_TEST_INPUT_SCRIPT="$script" VOSCA_TEST_INPUT_TRACE="$trace" "$launcher" 2>>"$launcher_log" &
pid=$!
win=$(wait_window 20) || fail "the shipped launcher showed no window"
sleep 1
"$x11_close" "$win"
wait_exit "$pid" 20
[ "$exit_code" = 0 ] || fail "the shipped launcher ended with $exit_code"
[ ! -e "$trace" ] || fail "the shipped launcher played the script"

# Passes of the frame loop: a few to settle after the window shows, then one
# press every 8 passes, each well released before the next.
{
  echo "# Play, then the right shoulder through all ten tabs back to Play"
  echo "20 press rightshoulder"
  for _ in $(seq 9); do echo "+8 press rightshoulder"; done
  echo "# the left shoulder back through Files and on to Controls"
  for _ in $(seq 7); do echo "+8 press leftshoulder"; done
  echo "# the Controls page focuses Quick Setup: down to the table, right to the controller"
  echo "+10 press dpdown"
  echo "+8 press dpdown"
  echo "+8 press dpright"
  echo "+8 press a"
  echo "+10 press y"
  echo "# the last line only marks the end"
  echo "+10 axis leftx 0"
} > "$script"
commands=$(grep -vc '^#' "$script")

VOSCA_TEST_INPUT_SCRIPT="$script" VOSCA_TEST_INPUT_TRACE="$trace" "$test_launcher" 2>>"$launcher_log" &
pid=$!
win=$(wait_window 20) || fail "no window appeared"

# The last command runs once everything before it has.
for _ in $(seq 300); do
  [ -f "$trace" ] && [ "$(wc -l < "$trace")" -ge "$commands" ] && break
  sleep 0.1
done
sleep 0.5
screenshot "$win" gamepad-controls
"$x11_close" "$win"
wait_exit "$pid" 20
[ "$exit_code" = 0 ] || fail "ended with $exit_code after a close request, expected 0"

[ "$(wc -l < "$trace")" -eq "$commands" ] || fail "only $(wc -l < "$trace") of $commands script lines ran"

# The page shown before each command: Play (4), Practise (10), Game (8),
# Controls (1), Graphics (2), Sound (3), HUD (9), Replays (5),
# Leaderboards (6), Files (0), back to Play, then leftwards to Controls.
pages=$(awk '{ sub("page=", "", $NF); printf "%s ", $NF }' "$trace")
expected="4 10 8 1 2 3 9 5 6 0 4 0 6 5 9 3 2 1 1 1 1 1 1 "
[ "$pages" = "$expected" ] || fail "pages seen: $pages, expected: $expected"

# The Up row's controller cell took the north button; Saturn X lost it. Both
# are written into the pad's own section only.
settings="$data/settings.ini"
section=$(grep -E '^\[gamepad [0-9a-f]{32}\]$' "$settings" || true)
[ "$(echo "$section" | grep -c .)" -eq 1 ] || fail "no single pad section in settings.ini: $(cat "$settings")"
in_section() { awk -v s="$section" '$0 == s { on = 1; next } /^\[/ { on = 0 } on' "$settings"; }
in_section | grep -qx 'up = y' || fail "no 'up = y' in $section: $(in_section)"
in_section | grep -qx 'x = ' || fail "Saturn X kept the north button: $(in_section)"
! grep -qx '\[gamepad\]' "$settings" || fail "the generic gamepad section was written"

echo "gamepad: all checks passed"
