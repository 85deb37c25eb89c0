#include "update/update_tool.h"

// The shipped launcher on Windows runs PowerShell from the system folder; on
// other systems it has no interpreter for the upgrade script.
const char* const setup::update_tool::interpreter = nullptr;
