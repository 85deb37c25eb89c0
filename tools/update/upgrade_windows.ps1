# Stand-in upgrade script of the Windows tests, for the test child that takes
# Windows PowerShell's place in the Wine prefix (see tools/test_child.cpp); it
# keeps the contract of tools/update/upgrade.ps1: the package is verified
# against the given SHA-256 before anything is installed, "ready" is created
# when the launcher may close, and a failure leaves its reason in "error.txt".
# Arguments: install folder, package, SHA-256, current version, new version, launcher's process id.
verify
$2
$3
The update package is damaged. Download it again.
copy
$2
$1/installed-package
write
$1/installed-version
$5\n
write
upgrade.log
from $4 to $5\n
write
ready

