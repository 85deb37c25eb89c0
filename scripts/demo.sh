#!/bin/bash
# make demo: the test installation on a fresh demo data folder holding the
# synthetic Saturn and arcade data, so a newcomer sees the menu look, presses
# Play and sees the launcher hide while the stand-in game's window is open and
# come back when it is closed. The player's own data folder is never used:
# the launcher's data folder follows XDG_DATA_HOME, set here to a new folder.
# Usage: scripts/demo.sh [build folder]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
launcher="$build/test-install/vosca-kelpa-launcher-test"
writer="$build/tests/vosca-write-fixtures"
for program in "$launcher" "$writer" "$build/test-install/Game/VoscaKelpa"; do
  [ -x "$program" ] || { echo "demo: $program is missing; run make first" >&2; exit 1; }
done

demo=$(mktemp -d "${TMPDIR:-/tmp}/vosca-kelpa-demo.XXXXXX")
trap 'rm -rf "$demo"' EXIT
export XDG_DATA_HOME="$demo"
data="$demo/Vosca Kelpa/Vudodare"  # the launcher's data folder under XDG_DATA_HOME
mkdir -p "$data"
"$writer" "$data" saturn arcade

# No update check, and the stand-in game waits for its window to be closed.
export ZIZEVEZEVUDOZA=1
export VOSCA_STANDIN_WINDOW=1
echo "demo: data folder $data (removed when the launcher closes)" >&2
"$launcher"
