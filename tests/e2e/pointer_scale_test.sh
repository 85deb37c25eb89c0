#!/usr/bin/env bash
# The real pointer reaches the control under it at display scales 1, 1.5
# and 2 (X11's scaling factor; the launcher's interface scale follows it on
# this large screen), with the window focused and the pointer resting before
# each look and click, as a player's hand does. While the window has the
# keyboard the toolkit's back end feeds the pointer on its own in every
# frame, so only the real launcher under a real X server can show where the
# toolkit thinks the pointer is: a tab's hover and click, a card's tooltip,
# and a slider dragged with the button held.
e2e_screen=2560x1600x24
source "$(dirname "$0")/lib.sh"

[ -x "$test_launcher" ] || fail "no test installation at $test_launcher"
files="$work/service-files"
"$writer" "$files" leaderboard || fail "the fixture writer failed"
start_online_standin "$work/svc"
cat > "$work/svc/script.json.new" <<JSON
{"routes": [{"method": "GET", "path": "/leaderboard*", "body_file": "$files/leaderboard.txt"}]}
JSON
mv "$work/svc/script.json.new" "$work/svc/script.json"
board_requests() { cat "$work/svc"/log/*.head 2>/dev/null | grep -c '^GET /leaderboard' || true; }

# Pixels that differ between two images.
pixels_apart() { compare -metric AE "$1" "$2" null: 2>&1 | awk '{ printf "%d", $1 }' || true; }

# Every position below is in toolkit units, the window's pixels at scale 1;
# at scale u the same control lies at u times that in the window.
scale=1
at() { awk -v s="$scale" -v x="$1" -v y="$2" 'BEGIN { printf "%d %d", x * s, y * s }'; }
rest_on() {
  # shellcheck disable=SC2046
  xdotool mousemove --window "$win" $(at "$1" "$2")
  sleep 1
}
# The screenshot $1 cut to the toolkit rectangle $2 (w h x y).
cut() {
  local w h x y
  read -r w h x y <<< "$(awk -v s="$scale" -v r="$2" 'BEGIN { split(r, v, " ");
    printf "%d %d %d %d", v[1] * s, v[2] * s, v[3] * s, v[4] * s }')"
  convert "$1" -crop "${w}x${h}+${x}+${y}" +repage "$work/$(basename "$1")"
  echo "$work/$(basename "$1")"
}

start_launcher() {
  SDL_VIDEO_X11_SCALING_FACTOR=$scale "$test_launcher" 2>>"$launcher_log" &
  pid=$!
  win=$(wait_window 20) || fail "scale $scale: no window appeared"
  local size
  size=$(xdotool getwindowgeometry "$win" | awk '/Geometry/ { print $2 }')
  [ "$size" = "$(at 960 660 | tr ' ' x)" ] || fail "scale $scale: the window is $size, not the start size at that scale"
  xdotool windowfocus "$win"
  sleep 0.5
}
close_launcher() {
  "$x11_close" "$win"
  wait_exit "$pid" 20
  [ "$exit_code" = 0 ] || fail "scale $scale: ended with $exit_code after a close request, expected 0"
}

# Where "Choose BIOS ZIP"'s tooltip shows, above its card.
bios_tip="340 50 30 165"
for scale in 1 1.5 2; do
  name="pointer-scale-$scale"

  # The set-up look: the Files page with the BIOS card, Leaderboards the
  # first tab.
  rm -rf "$XDG_DATA_HOME"
  mkdir -p "$data"
  start_launcher
  rest_on 700 520  # empty space
  screenshot "$win" "$name-rest"
  rest_on 250 256  # the "Choose BIOS ZIP" card
  screenshot "$win" "$name-card"
  apart=$(pixels_apart "$(cut "$shots/$name-rest.png" "$bios_tip")" "$(cut "$shots/$name-card.png" "$bios_tip")")
  [ "$apart" -gt 1000 ] || fail "scale $scale: the pointer rests on the BIOS card and its tooltip does not show"
  rest_on 85 128  # the "Leaderboards" tab
  screenshot "$win" "$name-tab"
  apart=$(pixels_apart "$(cut "$shots/$name-rest.png" "$bios_tip")" "$(cut "$shots/$name-tab.png" "$bios_tip")")
  [ "$apart" -eq 0 ] || fail "scale $scale: the pointer rests on the Leaderboards tab and the BIOS card's tooltip shows"
  before=$(board_requests)
  xdotool click 1
  for _ in $(seq 100); do [ "$(board_requests)" -gt "$before" ] && break; sleep 0.1; done
  [ "$(board_requests)" -gt "$before" ] || fail "scale $scale: a click on the Leaderboards tab did not open it"
  close_launcher

  # The menu look: the Sound page's "Menu music" slider (75 %) dragged by
  # its grab to where 14 % lies.
  rm -rf "$XDG_DATA_HOME"
  "$writer" "$data" saturn || fail "the fixture writer failed"
  start_launcher
  rest_on 700 560
  for k in Up Left Left Left Left Left Left Left Left Left Left Right Right Right Right Right space; do
    xdotool key "$k"
    sleep 0.05
  done
  rest_on 744 344
  xdotool mousedown 1
  for x in 700 600 500 400 300; do
    # shellcheck disable=SC2046
    xdotool mousemove --window "$win" $(at "$x" 344)
    sleep 0.1
  done
  sleep 0.5
  xdotool mouseup 1
  sleep 0.5
  screenshot "$win" "$name-slider"
  close_launcher
  volume=$(awk -F' = ' '$1 == "menu_volume" { print $2 }' "$data/settings.ini")
  [ -n "$volume" ] && [ "$volume" -ge 12 ] && [ "$volume" -le 16 ] ||
    fail "scale $scale: the Menu music slider dragged to 14 % holds '${volume}'"
done

echo "pointer at display scales: all checks passed"
