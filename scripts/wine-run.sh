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
# A program that crashes would start Wine's debugger (winedbg --auto), which
# holds the program's output pipes, and the test runner then waits on a test
# that has ended. The crash debugger is a program that cannot start, so a
# crash ends its program at once with the exception's code. Prefixes booted
# before this setting get it on their next use; the marker says it is done.
ready=$prefix/.vosca-test-prefix-1
if [ ! -f "$ready" ]; then
  mkdir -p "$prefix"
  flock "$prefix.lock" sh -c '
    [ -f "$2" ] && exit 0
    [ -f "$WINEPREFIX/system.reg" ] || "$1" wineboot -i >/dev/null 2>&1
    key="HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug"
    if "$1" reg add "$key" /v Debugger /t REG_SZ /d "no-crash-debugger-in-tests" /f >/dev/null 2>&1 &&
       "$1" reg add "$key" /v Auto /t REG_SZ /d 1 /f >/dev/null 2>&1; then
      : > "$2"
    else
      echo "wine-run.sh: could not turn the crash debugger off in $WINEPREFIX" >&2
      exit 1
    fi' sh "$wine" "$ready"
fi
# Windows keeps curl.exe in its system folder, where the launcher looks for
# it; Wine has none, so the cross-built one of the tests goes there.
system32=$prefix/drive_c/windows/system32
place() { # program, where
  if [ -f "$1" ] && [ -d "$system32" ] && ! cmp -s "$1" "$2"; then
    mkdir -p "$(dirname "$2")"
    cp "$1" "$2.$$" && mv -f "$2.$$" "$2"
  fi
}
place "$dlls/curl.exe" "$system32/curl.exe"
# Windows PowerShell, which runs the upgrade script of the install hand-off,
# is a stub in Wine: the test child of the build folder takes its place and
# runs the tests' scripts (tools/test_child.cpp, "script").
powershell=$system32/WindowsPowerShell/v1.0/powershell.exe
child=$(dirname "$prefix")/tools/vosca-test-child.exe
if [ -f "$child" ] && [ -d "$system32" ] && [ ! -f "$powershell.commands" ]; then
  mkdir -p "$(dirname "$powershell")"
  printf 'script\n' > "$powershell.commands.$$" && mv -f "$powershell.commands.$$" "$powershell.commands"
fi
place "$child" "$powershell"
exec "$wine" "$@"
