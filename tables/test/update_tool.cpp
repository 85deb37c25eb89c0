#include "update/update_tool.h"

// The stand-in interpreter that runs the test installation's upgrade script.
const char* const setup::update_tool::interpreter = VOSCA_UPGRADE_INTERPRETER;
