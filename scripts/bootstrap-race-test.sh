#!/usr/bin/env bash
# Checks that bootstraps sharing one cache do not break each other. It builds
# every dependency once, so it takes minutes; run it by hand:
#   scripts/bootstrap-race-test.sh EMPTY-FOLDER [windows]
# 1. A bootstrap killed in the middle of a build leaves nothing that reads as
#    built, and its leftovers do not hinder the next one.
# 2. Two bootstraps started together on the cache both succeed: one builds,
#    the other waits for it and then finds everything built.
# 3. A third one on the finished cache only checks: it builds nothing.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${1:?usage: $0 EMPTY-FOLDER [windows]}
mode=${2:-}
if [ -e "$cache" ] && [ -n "$(ls -A "$cache")" ]; then
  echo "$cache is not empty" >&2
  exit 2
fi
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
failed=0
check() { # description, command...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failed=1; fi
}
bootstrap() { VOSCA_DEPS=$cache "$here/bootstrap.sh" $mode; }

# 1. Killed while SDL3 compiles.
setsid bash -c "VOSCA_DEPS='$cache' '$here/bootstrap.sh' $mode" >"$logs/killed.out" 2>"$logs/killed.err" &
killed=$!
for _ in $(seq 600); do
  compgen -G "$cache/.building-sdl3.*/build/CMakeFiles" >/dev/null && break
  kill -0 "$killed" 2>/dev/null || break
  sleep 0.5
done
sleep 5
kill -KILL -- "-$killed" 2>/dev/null
wait "$killed" 2>/dev/null
check "the killed bootstrap left no SDL3 folder" test ! -e "$cache/sdl3-3.2.10+ds-1"
check "and no dependency list" test ! -e "$cache/deps.cmake"

# 2. Two at once.
start=$(date +%s)
bootstrap >"$logs/a.out" 2>"$logs/a.err" &
a=$!
bootstrap >"$logs/b.out" 2>"$logs/b.err" &
b=$!
wait "$a"
code_a=$?
wait "$b"
code_b=$?
echo "two bootstraps: $(($(date +%s) - start)) s, exit codes $code_a and $code_b"
for run in a b; do
  sed "s/^/  $run: /" "$logs/$run.err"
done
check "the first succeeded" test "$code_a" = 0
check "the second succeeded" test "$code_b" = 0
check "both named the cache" test "$(cat "$logs/a.out")" = "$cache" -a "$(cat "$logs/b.out")" = "$cache"
builds=$(cat "$logs/a.err" "$logs/b.err" | grep -c "^bootstrap: building SDL3")
check "SDL3 was built once ($builds)" test "$builds" = 1
check "one waited for the other" bash -c "cat '$logs/a.err' '$logs/b.err' | grep -q 'waiting for another bootstrap'"
check "SDL3 and ImGui are complete" test -f "$cache/sdl3-3.2.10+ds-1/.complete" -a -f "$cache/imgui-1.92.2b+ds-1/.complete"
check "SDL3's pkg-config file names its final folder" \
  grep -qx "prefix=$cache/sdl3-3.2.10+ds-1" "$cache/sdl3-3.2.10+ds-1/lib/pkgconfig/sdl3.pc"
check "no build folder is left" bash -c "! compgen -G '$cache/.building-*' >/dev/null"
check "no private sources list is left" bash -c "! find '$cache' -name sources.list | grep -q ."
if [ "$mode" = windows ]; then
  prefix=$cache/windows-x86_64
  for marker in .sdl3-3.2.10+ds-1 .libzip-1.7.3-1 ".googletest-$(dpkg-query -W -f='${Version}' googletest)" .curl-curl_7.88.1; do
    check "the Windows prefix has $marker" test -f "$prefix/$marker"
  done
  for file in bin/SDL3.dll bin/libzip.dll bin/curl.exe lib/libgtest.a; do
    check "the Windows prefix has $file" test -f "$prefix/$file"
  done
  check "libzip's pkg-config file names the final prefix" grep -qx "prefix=$prefix" "$prefix/lib/pkgconfig/libzip.pc"
  check "the Windows dependency list exists" test -f "$cache/deps-windows.cmake"
fi

# 3. On the finished cache.
start=$(date +%s)
bootstrap >"$logs/c.out" 2>"$logs/c.err"
code_c=$?
echo "third bootstrap: $(($(date +%s) - start)) s, exit code $code_c"
check "the third succeeded and said nothing" test "$code_c" = 0 -a ! -s "$logs/c.err"
[ "$failed" = 0 ] && echo "bootstrap race test: all checks passed"
exit "$failed"
