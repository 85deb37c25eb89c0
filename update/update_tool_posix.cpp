#include <unistd.h>

#include "base/utf8_text.h"
#include "update/launcher_update.h"
#include "update/update_tool.h"

namespace setup {

// There is no PowerShell here. A build may link an interpreter that runs the
// upgrade script (the test installation does); without one the hand-off
// cannot start, and the player is told so.
std::filesystem::path update_interpreter() {
    if (update_tool::interpreter == nullptr || *update_tool::interpreter == '\0') {
        throw std::runtime_error("Could not start the update tool.");
    }
    return utf8_path(update_tool::interpreter);
}

std::uint64_t own_process_id() { return static_cast<std::uint64_t>(getpid()); }

}  // namespace setup
