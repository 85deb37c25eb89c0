# Stand-in upgrade script of the test installation, run as a shell script by
# tools/update/interpreter.sh. It keeps the upgrade script's contract: it
# verifies the package against the SHA-256 it was given before installing
# anything, creates "ready" when the launcher may close, and on failure writes
# a one-line reason into "error.txt" and ends.
# Arguments: install folder, package, SHA-256, current version, new version, launcher's process id.
scratch=$(dirname "$0")
root=$1 package=$2 expected=$3 current=$4 new=$5
fail() { printf '%s\n' "$1" > "$scratch/error.txt"; exit 1; }
[ -f "$package" ] || fail "The update package is missing."
actual=$(sha256sum "$package" | cut -d' ' -f1)
[ "$actual" = "$expected" ] || fail "The update package is damaged. Download it again."
# Installing, for the tests: the new version and a copy of the package.
cp "$package" "$root/installed-package" || fail "Could not install the update."
printf '%s\n' "$new" > "$root/installed-version"
printf 'from %s to %s\n' "$current" "$new" > "$scratch/upgrade.log"
: > "$scratch/ready"
