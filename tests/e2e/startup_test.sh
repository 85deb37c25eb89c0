#!/usr/bin/env bash
# The real launcher starts, shows its window, closes on request with exit
# code 0; refused command lines and a broken video driver end at once.
source "$(dirname "$0")/lib.sh"

id=0123456789abcdef0123456789abcdef
link="voscakelpa://watch/$id"

# Refused forms end with code 2 before SDL starts: without a display a start
# would fail with code 1 instead.
for args in "--watch-replay" "--watch-replay voscakelpa://watch/${id:1}" "--Play-Ostrevan" \
            "--watch-replay voscakelpa://watch/${id^^}" "a b c" "--play-ostrevan --play-ostrevan"; do
  # shellcheck disable=SC2086
  code=0; env -u DISPLAY timeout 5 "$launcher" $args || code=$?
  [ "$code" = 2 ] || fail "'$args' ended with $code, expected 2"
done

# A video driver that does not exist fails start-up with code 1, without hanging.
code=0; SDL_VIDEO_DRIVER=no-such-driver timeout 10 "$launcher" 2>/dev/null || code=$?
[ "$code" = 1 ] || fail "a missing video driver ended with $code, expected 1"

run_and_close() { # name, arguments...
  local name=$1; shift
  "$launcher" "$@" 2>>"$launcher_log" &
  local pid=$!
  local win
  win=$(wait_window 20) || fail "$name: no window appeared"
  sleep 0.5
  if [ "$name" = plain ]; then
    local geometry
    geometry=$(xdotool getwindowgeometry "$win" | awk '/Geometry/ { print $2 }')
    [ "$geometry" = 960x660 ] || fail "window is $geometry, expected 960x660"
    screenshot "$win" startup-files
    not_just_clear_colour "$shots/startup-files.png" || fail "the window shows only the clear colour"
  fi
  "$x11_close" "$win"
  wait_exit "$pid" 20
  [ "$exit_code" = 0 ] || fail "$name: ended with $exit_code after a close request, expected 0"
}

run_and_close plain
run_and_close ostrevan --play-ostrevan
run_and_close watch --watch-replay "$link"
run_and_close bare-link "$link"
echo "startup: all checks passed"
