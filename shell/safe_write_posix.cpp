// The safe whole-file write on POSIX systems.
#include "shell/preferences.h"

#include <SDL3/SDL.h>

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace setup {

namespace {

constexpr const char* write_failed = "Could not save your choices. Check the available storage and try again.";
constexpr const char* rename_failed = "Could not update your settings. Close any other copy of the game and try again.";

bool write_all(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Makes the rename itself survive a power cut; a folder that cannot be
// opened or synced leaves the file written all the same.
void sync_folder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void write_settings_file(const std::filesystem::path& target, const std::string& text) {
    // The same write stores the pilot's device grant, so the file is the
    // owner's alone from its first byte; O_EXCL makes sure we never write
    // into a file (or through a link) that someone else put at that name.
    std::filesystem::path temporary;
    int fd = -1;
    for (;;) {
        temporary = target;
        temporary += "." + std::to_string(SDL_GetPerformanceCounter()) + ".new";
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) break;
        if (errno == EEXIST || errno == EINTR) continue;
        throw std::runtime_error(write_failed);
    }

    const bool written = write_all(fd, text) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(temporary.c_str());
        throw std::runtime_error(write_failed);
    }

    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        throw std::runtime_error(rename_failed);
    }
    sync_folder(target.parent_path());
}

}  // namespace setup
