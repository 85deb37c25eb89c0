#include <filesystem>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "base/process.h"
#include "base/utf8_text.h"
#include "update/launcher_update.h"

namespace setup {

// Windows PowerShell lies beside the system's curl program, in the system folder.
std::filesystem::path update_interpreter() {
    const auto curl = utf8_path(system_curl());
    return curl.parent_path() / "WindowsPowerShell" / "v1.0" / "powershell.exe";
}

std::uint64_t own_process_id() { return static_cast<std::uint64_t>(GetCurrentProcessId()); }

}  // namespace setup
