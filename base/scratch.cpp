// The portable half of the scratch rules: names, staging folders, and the
// walk over the data folder.
#include "base/scratch.h"

#include <system_error>
#include <utility>
#include <vector>

#include "base/scratch_system.h"
#include "base/utf8_text.h"

namespace setup {

namespace fs = std::filesystem;

namespace {

bool digits(const std::string& text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

ScratchLock::ScratchLock(ScratchLock&& other) noexcept : handle_(std::exchange(other.handle_, invalid)) {}

ScratchLock& ScratchLock::operator=(ScratchLock&& other) noexcept {
    if (this != &other) {
        release();
        handle_ = std::exchange(other.handle_, invalid);
    }
    return *this;
}

ScratchLock::~ScratchLock() { release(); }

ScratchFolder::ScratchFolder(const fs::path& parent, const std::function<std::string()>& next_name,
                             const ScratchNaming& naming) {
    for (;;) {
        fs::path folder = parent / utf8_path(next_name());
        std::error_code error;
        if (!fs::create_directory(folder, error)) {
            // A file of that name is in the way as much as a folder.
            if (!error || error == std::errc::file_exists) {
                if (naming.exists) naming.exists(folder);
                continue;
            }
            throw fs::filesystem_error("Cannot create a folder", folder, error);
        }
        if (naming.created) naming.created(folder);
        ScratchLock lock = claim_scratch_folder(folder);
        if (!lock) continue;  // a clean-up took it; its name is given up
        folder_ = std::move(folder);
        lock_ = std::move(lock);
        return;
    }
}

ScratchFolder::~ScratchFolder() { remove(); }

void ScratchFolder::remove() noexcept {
    if (!lock_) return;
    scratch_system::remove_claimed_folder(folder_, lock_);
}

void ScratchFolder::keep() noexcept { lock_.release(); }

namespace {

// "<name>.<number><tail>" with a non-empty name.
bool numbered_after(const std::string& name, const std::string& mark, const std::string& tail) {
    if (name.size() <= tail.size() || !name.ends_with(tail)) return false;
    const std::string stem = name.substr(0, name.size() - tail.size());
    const std::size_t at = stem.rfind(mark);
    return at != std::string::npos && at > 0 && digits(stem.substr(at + mark.size()));
}

// The safe write's temporary file, "<name>.<number>.new".
bool safe_write_file(const std::string& name) { return numbered_after(name, ".", ".new"); }

// The safe write's temporary file of a device's grant: the only file the safe
// write makes in a device folder.
bool grant_temporary(const std::string& name) {
    const std::string grant = "authorization.";
    const std::string tail = ".new";
    return name.size() > grant.size() + tail.size() && name.starts_with(grant) && name.ends_with(tail) &&
           digits(name.substr(grant.size(), name.size() - grant.size() - tail.size()));
}

// Whether the start-up may look inside `place`, a folder under the data
// folder: only when it is a real folder. A link there leads to a folder the
// player chose, where nothing is the start-up's to remove.
bool real_folder(const fs::path& place) { return scratch_entry_type(place) == fs::file_type::directory; }

void list_scratch(const fs::path& folder, ScratchPlace place, std::vector<std::pair<fs::path, ScratchKind>>& found) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return;
    for (const fs::directory_iterator end; entries != end; entries.increment(error)) {
        if (error) break;
        const std::u8string name = entries->path().filename().u8string();
        const ScratchKind kind = scratch_kind(std::string(name.begin(), name.end()), place);
        if (kind == ScratchKind::none) continue;
        // Only real folders and files: a link of that name is the player's.
        const fs::file_type type = scratch_entry_type(entries->path());
        if ((kind == ScratchKind::folder && type == fs::file_type::directory) ||
            (kind == ScratchKind::file && type == fs::file_type::regular)) {
            found.emplace_back(entries->path(), kind);
        }
    }
}

// The real folders directly inside `folder`, itself a place under the data
// folder; none when `folder` is a link (links are not followed: the clean-up
// stays inside the data folder).
std::vector<fs::path> folders_in(const fs::path& folder) {
    std::vector<fs::path> inside;
    if (!real_folder(folder)) return inside;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return inside;
    for (const fs::directory_iterator end; entries != end; entries.increment(error)) {
        if (error) break;
        if (real_folder(entries->path())) inside.push_back(entries->path());
    }
    return inside;
}

}  // namespace

ScratchKind scratch_kind(const std::string& name, ScratchPlace place) {
    switch (place) {
    case ScratchPlace::data_folder:
        for (const char* prefix :
             {"import-", "arcade-import-", ".settings-reset-", "ps1-import-", "replay-import-", "launcher-update-"}) {
            const std::string start = prefix;
            if (name.starts_with(start) && digits(name.substr(start.size()))) return ScratchKind::folder;
        }
        return safe_write_file(name) ? ScratchKind::file : ScratchKind::none;
    case ScratchPlace::ship_image: return digits(name) ? ScratchKind::folder : ScratchKind::none;
    case ScratchPlace::replay_folder:
        return numbered_after(name, ".tmp-", "") ? ScratchKind::folder : ScratchKind::none;
    case ScratchPlace::pilot_device: return grant_temporary(name) ? ScratchKind::file : ScratchKind::none;
    case ScratchPlace::ps1_ship: return name == ".lock" ? ScratchKind::file : ScratchKind::none;
    }
    return ScratchKind::none;
}

void remove_abandoned_scratch(const fs::path& data_folder) {
    // Listed first, removed after: removing while a listing runs may skip
    // entries.
    std::vector<std::pair<fs::path, ScratchKind>> found;
    list_scratch(data_folder, ScratchPlace::data_folder, found);
    // Every place below is entered only when it is a real folder (folders_in
    // asks the same of its folder and of each it names).
    for (const auto& [name, place] :
         {std::pair{"saturn-imra", ScratchPlace::ship_image}, std::pair{"ps1-imra", ScratchPlace::ps1_ship}}) {
        if (real_folder(data_folder / name)) list_scratch(data_folder / name, place, found);
    }
    const fs::path library = data_folder / "replays";
    for (const fs::path& folder : folders_in(library)) {
        list_scratch(folder, ScratchPlace::replay_folder, found);
    }
    // Asked of "replays" first: the status of "replays/online" follows a
    // linked "replays".
    if (real_folder(library)) {
        for (const fs::path& folder : folders_in(library / "online")) {
            list_scratch(folder, ScratchPlace::replay_folder, found);
        }
    }
    for (const fs::path& folder : folders_in(data_folder / "pilot-devices")) {
        list_scratch(folder, ScratchPlace::pilot_device, found);
    }
    // A queued run whose upload has ended loses its file, then its entry
    // folder: a kill between the two leaves the folder empty, and no scan
    // looks at an entry without a run. Only the launcher's own name for an
    // announced run, and only an empty folder (the removal refuses any other).
    for (const fs::path& queue : folders_in(data_folder / "pending-scores")) {
        const std::u8string number = queue.filename().u8string();
        if (!digits(std::string(number.begin(), number.end()))) continue;
        for (const fs::path& entry : folders_in(queue)) {
            const std::u8string name = entry.filename().u8string();
            if (!name.ends_with(u8"-exit-shown")) continue;
            std::error_code ignored;
            fs::remove(entry, ignored);
        }
    }
    for (const auto& [path, kind] : found) {
        if (kind == ScratchKind::folder) {
            std::error_code kept_error;
            if (fs::exists(path / ".keep", kept_error) || kept_error) continue;
            scratch_system::remove_if_abandoned_folder(path);
        } else {
            scratch_system::remove_if_abandoned_file(path);
        }
    }
}

void remove_folder_if_abandoned(const fs::path& folder, const std::function<bool()>& abandoned) {
    ScratchLock lock = claim_scratch_folder(folder);
    if (!lock) return;
    bool gone = false;
    try {
        gone = abandoned();
    } catch (...) {
        gone = false;  // in doubt, the folder stays
    }
    if (gone) {
        scratch_system::remove_claimed_folder(folder, lock);
    } else {
        // The folder stays, and so must nothing of a hold: the lock file of
        // an owner killed while it held the folder goes with this claim's.
        scratch_system::drop_claim(folder, lock);
    }
}

}  // namespace setup
