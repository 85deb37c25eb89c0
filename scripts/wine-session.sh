#!/bin/sh
# Runs a command with one Wine server kept up for the Windows build folder's
# prefix, so that the many short test programs do not each wait for a server
# to start and stop:
#   wine-session.sh BUILD-FOLDER COMMAND [ARGUMENT...]
# The server is stopped afterwards; it also leaves by itself a minute after
# its last program if this script is killed.
set -eu
mkdir -p "$1"
build=$(cd "$1" && pwd)
shift
export WINEPREFIX="$build/wine"
export WINEDEBUG=-all
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$WINEPREFIX"
# A server already up for this prefix (another session) serves this one too.
/usr/lib/wine/wineserver -p60 2>/dev/null || true
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
# Boots the prefix on its first use (the runner does it under a lock).
"$here/wine-run.sh" "$WINEPREFIX" / cmd /c exit 0 >/dev/null 2>&1 || true
"$@"
