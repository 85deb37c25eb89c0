#!/usr/bin/env bash
# The self-update end to end, with a copy of the test installation and the
# stand-in service offering release 0.5.0: the start-up screen appears at
# once, "Download and install" downloads the package and hands it to the
# installation's (stand-in) upgrade script, which verifies its SHA-256 and
# installs it, and the launcher closes with exit code 0. A package whose
# bytes differ from the manifest's SHA-256 is refused by the script and
# nothing is installed; the launcher shows the script's reason. Screenshots
# of both update screens in both looks and both languages.
source "$(dirname "$0")/lib.sh"
unset ZIZEVEZEVUDOZA

source_dir=${VOSCA_SOURCE_DIR:?set by ctest}
[ -x "$test_launcher" ] || fail "no test installation at $test_launcher"

start_online_standin

package="Vosca-Kelpa-Ostrevan-Edition-Windows-x64.exe"
head -c 300000 /dev/urandom > "$work/package.bin"
size=$(stat -c %s "$work/package.bin")
sha=$(sha256sum "$work/package.bin" | cut -d' ' -f1)

# Scripts the service: the manifest names the package with digest $1.
offer() {
  cat > "$work/service/script.json.new" <<JSON
{"routes": [
  {"method": "GET", "path": "/downloads/vosca-kelpa-updates.txt",
   "body": "0.5.0\n$package $size $1\n"},
  {"method": "GET", "path": "/downloads/v0.5.0/vosca-kelpa-release-notes.txt",
   "body": "- Faster imports.\n- A new pilot page.\n"},
  {"method": "GET", "path": "/downloads/v0.5.0/$package", "body_file": "$work/package.bin"}
]}
JSON
  mv "$work/service/script.json.new" "$work/service/script.json"
}

# A fresh copy of the test installation: the upgrade script installs into it.
install_copy() {
  rm -rf "$work/install"
  cp -a "$build/test-install" "$work/install"
}

error_pixels() {
  convert "$1" -format %c histogram:info:- | awk 'index($0, "srgb(255,181,150)") || index($0, "#FFB596") { n += $1 } END { print n + 0 }'
}

now_ms() { date +%s%3N; }

# --- A good package: downloaded, verified by the script, installed; the launcher exits 0.
offer "$sha"
install_copy
start=$(now_ms)
"$work/install/vosca-kelpa-launcher-test" 2>>"$launcher_log" &
pid=$!
win=$(wait_window 20) || fail "no window appeared"
shown=$(( $(now_ms) - start ))
# The start-up wait gives the check at most 2500 ms; the rest is the
# program's own start, which a loaded test machine can stretch by seconds.
[ "$shown" -le 8000 ] || fail "the start-up screen took ${shown} ms to appear"
echo "start-up update screen shown after ${shown} ms"
sleep 0.5
screenshot "$win" update-startup-offer
not_just_clear_colour "$shots/update-startup-offer.png" || fail "the start-up screen shows nothing"
# The keyboard focus starts on "Later"; "Download and install" is just above it.
xdotool key --window "$win" Up
sleep 0.2
xdotool key --window "$win" Return
wait_exit "$pid" 30
[ "$exit_code" = 0 ] || fail "the launcher ended with $exit_code after the hand-over, expected 0"
cmp -s "$work/install/installed-package" "$work/package.bin" || fail "the package was not installed"
[ "$(cat "$work/install/installed-version")" = 0.5.0 ] || fail "the script did not get the new version"
ls -d "$data"/launcher-update-* >/dev/null 2>&1 || fail "the scratch folder was not left to the script"
grep -q "GET /downloads/v0.5.0/$package" "$work"/service/log/*.head || fail "no package request in the service log"

# --- A package that does not match the manifest's digest: refused, nothing installed.
rm -rf "$data"
offer "$(printf '%064d' 0)"
install_copy
"$work/install/vosca-kelpa-launcher-test" 2>>"$launcher_log" &
pid=$!
win=$(wait_window 20) || fail "tampered: no window appeared"
sleep 0.5
xdotool key --window "$win" Up
sleep 0.2
xdotool key --window "$win" Return
sleep 4
kill -0 "$pid" 2>/dev/null || fail "tampered: the launcher closed for a package the script refused"
screenshot "$win" update-startup-failed
[ "$(error_pixels "$shots/update-startup-failed.png")" -gt 0 ] || fail "tampered: no failure line shows"
[ ! -e "$work/install/installed-package" ] || fail "tampered: a refused package was installed"
if ls -d "$data"/launcher-update-* >/dev/null 2>&1; then fail "tampered: the scratch folder stayed"; fi
"$x11_close" "$win"
wait_exit "$pid" 20
[ "$exit_code" = 0 ] || fail "tampered: ended with $exit_code after a close request"

# --- Both screens in both looks and languages: the start-up screen, then
# after "Later" (Escape) the offer inline in the header.
offer "$sha"
install_copy
for look in setup menu; do
  for lang in en ja; do
    rm -rf "$data"
    mkdir -p "$data"
    [ "$look" = menu ] && { "$writer" "$data" saturn || fail "the fixture writer failed"; }
    printf '[interface]\nlanguage = %s\n' "$lang" > "$data/launcher.ini"
    "$work/install/vosca-kelpa-launcher-test" 2>>"$launcher_log" &
    pid=$!
    win=$(wait_window 20) || fail "$look $lang: no window appeared"
    sleep 0.6
    screenshot "$win" "update-startup-$look-$lang"
    xdotool key --window "$win" Escape
    sleep 0.6
    screenshot "$win" "update-inline-$look-$lang"
    for shot in "update-startup-$look-$lang" "update-inline-$look-$lang"; do
      not_just_clear_colour "$shots/$shot.png" || fail "$shot shows nothing"
    done
    cmp -s "$shots/update-startup-$look-$lang.png" "$shots/update-inline-$look-$lang.png" \
      && fail "$look $lang: Escape did not leave the start-up screen"
    "$x11_close" "$win"
    wait_exit "$pid" 20
    [ "$exit_code" = 0 ] || fail "$look $lang: ended with $exit_code after a close request"
  done
done
echo "update end to end: ok"
