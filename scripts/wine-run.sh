#!/bin/sh
# Runs a Windows program under wine64 for the Windows build:
#   wine-run.sh WINE-PREFIX DLL-FOLDER PROGRAM [ARGUMENT...]
# The prefix lives in the build folder, never in the home folder; the first
# use boots it once, under a lock, since test discovery starts many programs
# at the same time. The libraries' DLLs are found on WINEPATH.
set -eu
prefix=$1
dlls=$2
shift 2
wine=/usr/lib/wine/wine64
export WINEPREFIX="$prefix"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEPATH="Z:$(printf '%s' "$dlls" | tr / '\\');Z:\\usr\\x86_64-w64-mingw32\\lib"
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$(dirname "$prefix")"
  flock "$prefix.lock" sh -c '[ -f "$WINEPREFIX/system.reg" ] || "$1" wineboot -i >/dev/null 2>&1' sh "$wine"
fi
# Windows keeps curl.exe in its system folder, where the launcher looks for
# it; Wine has none, so the cross-built one of the tests goes there.
system32=$prefix/drive_c/windows/system32
if [ -f "$dlls/curl.exe" ] && [ -d "$system32" ] && ! cmp -s "$dlls/curl.exe" "$system32/curl.exe"; then
  cp "$dlls/curl.exe" "$system32/.curl.exe.$$" && mv -f "$system32/.curl.exe.$$" "$system32/curl.exe"
fi
exec "$wine" "$@"
