// The safe whole-file write; the systems differ only in base/scratch_*.cpp.
#include "base/preferences.h"

#include <stdexcept>
#include <string>
#include <system_error>

#include "base/scratch.h"

namespace setup {

namespace {

constexpr const char* write_failed = "Could not save your choices. Check the available storage and try again.";
constexpr const char* rename_failed = "Could not update your settings. Close any other copy of the game and try again.";

// A folder (or anything else but a file) at the target's place: no retry and
// no other copy of the game can help, so we say what is wrong instead.
bool blocked_by_other_than_file(const std::filesystem::path& target) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(target, error);
    return !error && status.type() != std::filesystem::file_type::not_found &&
           status.type() != std::filesystem::file_type::regular;
}

}  // namespace

void write_settings_file(const std::filesystem::path& path, const std::string& text) {
    // Through a link to its final target: renaming over the link itself would
    // leave the target (often in a synced folder) without the change.
    const std::optional<std::filesystem::path> target = settings_file_target(path);
    if (!target || blocked_by_other_than_file(*target)) throw std::runtime_error(settings_not_writable);

    // Locked from its creation on, so that a clean-up in another launcher
    // leaves it alone; removed by its destructor unless put in place.
    ScratchFile temporary(*target, write_failed);
    if (!temporary.write_and_flush(text)) throw std::runtime_error(write_failed);
    if (!temporary.commit(*target)) {
        throw std::runtime_error(blocked_by_other_than_file(*target) ? settings_not_writable : rename_failed);
    }
}

}  // namespace setup
