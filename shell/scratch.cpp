// The portable half of the scratch rules: names, staging folders, and the
// walk over the data folder.
#include "shell/scratch.h"

#include <system_error>
#include <utility>
#include <vector>

#include "shell/scratch_system.h"

namespace setup {

namespace fs = std::filesystem;

namespace {

// Only the characters 0 to 9 pass, whatever the locale, and an empty text fails, so a bare
// "import-" with no number is not taken for scratch.
bool digits(const std::string& text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

// The source is left with `invalid`, so the handle has one owner and is not released twice.
ScratchLock::ScratchLock(ScratchLock&& other) noexcept : handle_(std::exchange(other.handle_, invalid)) {}

ScratchLock& ScratchLock::operator=(ScratchLock&& other) noexcept {
    // Without this check a self-move would release the handle before taking it over.
    if (this != &other) {
        release();
        handle_ = std::exchange(other.handle_, invalid);
    }
    return *this;
}

ScratchLock::~ScratchLock() { release(); }

// Tries names until one folder is both newly created and locked by this object. A name that is
// already a folder makes create_directory return false and costs one more turn; any other failure
// throws. `next_name` must therefore keep giving fresh names, or the loop does not end.
ScratchFolder::ScratchFolder(const fs::path& parent, const std::function<std::string()>& next_name) {
    for (;;) {
        fs::path folder = parent / next_name();
        if (!fs::create_directory(folder)) continue;
        ScratchLock lock = claim_scratch_folder(folder);
        if (!lock) continue;  // a clean-up took it; its name is given up
        folder_ = std::move(folder);
        lock_ = std::move(lock);
        return;
    }
}

ScratchFolder::~ScratchFolder() { remove(); }

void ScratchFolder::remove() noexcept {
    // The lock is the right to delete: without it the folder stays, which is how keep() spares it
    // from the destructor.
    if (!lock_) return;
    scratch_system::remove_claimed_folder(folder_, lock_);
}

void ScratchFolder::keep() noexcept { lock_.release(); }

ScratchKind scratch_kind(const std::string& name) {
    for (const char* prefix : {"import-", "arcade-import-", ".settings-reset-"}) {
        const std::string start = prefix;
        // The number must run to the end of the name: "import-12" is a folder, "import-12x" is
        // not.
        if (name.starts_with(start) && digits(name.substr(start.size()))) return ScratchKind::folder;
    }
    // "<name>.<number>.new", the safe write's temporary file.
    const std::string tail = ".new";
    if (name.size() > tail.size() && name.ends_with(tail)) {
        const std::string stem = name.substr(0, name.size() - tail.size());
        const std::size_t dot = stem.rfind('.');
        // For "settings.ini.123.new" the stem is "settings.ini.123", its last dot is at 12 and
        // "123" passes, so it is a file. ".123.new" has its dot at 0, with no name before it, and
        // is left alone.
        if (dot != std::string::npos && dot > 0 && digits(stem.substr(dot + 1))) return ScratchKind::file;
    }
    return ScratchKind::none;
}

void remove_abandoned_scratch(const fs::path& data_folder) {
    // Listed first, removed after: removing while a listing runs may skip
    // entries.
    std::vector<std::pair<fs::path, ScratchKind>> found;
    std::error_code error;
    fs::directory_iterator entries(data_folder, error);
    // A folder that cannot be listed ends the clean-up quietly. An error later in the walk only
    // stops the search, and what was found by then is still handled.
    if (error) return;
    for (const fs::directory_iterator end; entries != end; entries.increment(error)) {
        if (error) break;
        const std::u8string name = entries->path().filename().u8string();
        const ScratchKind kind = scratch_kind(std::string(name.begin(), name.end()));
        if (kind == ScratchKind::none) continue;
        // Only real folders and files: a link of that name is the player's.
        std::error_code status_error;
        const fs::file_type type = entries->symlink_status(status_error).type();
        if (status_error) continue;
        if ((kind == ScratchKind::folder && type == fs::file_type::directory) ||
            (kind == ScratchKind::file && type == fs::file_type::regular)) {
            found.emplace_back(entries->path(), kind);
        }
    }
    for (const auto& [path, kind] : found) {
        if (kind == ScratchKind::folder) {
            std::error_code kept_error;
            // A ".keep" entry spares the folder, and so does a failed check for one: in doubt
            // nothing is removed.
            if (fs::exists(path / ".keep", kept_error) || kept_error) continue;
            scratch_system::remove_if_abandoned_folder(path);
        } else {
            scratch_system::remove_if_abandoned_file(path);
        }
    }
}

}  // namespace setup
