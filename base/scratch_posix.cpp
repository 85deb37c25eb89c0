// Scratch locks on POSIX systems: flock() on an open descriptor. The lock
// belongs to the open file, so it lasts until the descriptor is closed and
// ends by itself when the process dies, however it dies.
#include "base/scratch.h"

#include <SDL3/SDL.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

#include "base/scratch_system.h"

namespace setup {

namespace fs = std::filesystem;

std::filesystem::file_type scratch_entry_type(const fs::path& path) {
    std::error_code error;
    const fs::file_type type = fs::symlink_status(path, error).type();
    return error ? fs::file_type::unknown : type;
}

namespace {

// Whether the open file `fd` is still the one named `path`: a clean-up that
// removed the name before we locked leaves us holding a nameless file.
bool still_named(int fd, const fs::path& path) {
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) != 0 || ::lstat(path.c_str(), &named) != 0) return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Locks the open file for good, or closes it and answers false.
bool lock_or_close(int fd, const fs::path& path) {
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0 && still_named(fd, path)) return true;
    ::close(fd);
    return false;
}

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

// Makes a rename survive a power cut; a folder that cannot be opened or
// synced leaves the file written all the same.
void sync_folder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void ScratchLock::release() {
    if (handle_ == invalid) return;
    ::close(static_cast<int>(handle_));
    handle_ = invalid;
}

ScratchLock claim_scratch_folder(const fs::path& folder) {
    const fs::path lock_file = folder / ".lock";
    const int fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return {};
    if (!lock_or_close(fd, lock_file)) return {};
    return ScratchLock(fd);
}

bool ScratchFolder::mark_lock(const std::string& mark) noexcept {
    return lock_ && write_all(static_cast<int>(lock_.native()), mark);
}

ScratchFile::ScratchFile(const fs::path& target, const char* error_sentence) {
    // O_EXCL: we never write into a file (or through a link) that someone
    // else put at that name. Owner-only from the first byte, because the same
    // write stores the pilot's device grant.
    for (;;) {
        path_ = target;
        path_ += "." + std::to_string(SDL_GetPerformanceCounter()) + ".new";
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST || errno == EINTR) continue;
            throw std::runtime_error(error_sentence);
        }
        // Between the creation and the lock a clean-up may have taken the
        // file: then it is (or will be) removed, and we make another.
        if (lock_or_close(fd, path_)) {
            lock_ = ScratchLock(fd);
            return;
        }
    }
}

ScratchFile::~ScratchFile() {
    if (!committed_) ::unlink(path_.c_str());
}

bool ScratchFile::write_and_flush(const std::string& text) {
    const int fd = static_cast<int>(lock_.native());
    return write_all(fd, text) && ::fsync(fd) == 0;
}

bool ScratchFile::commit(const fs::path& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) return false;
    committed_ = true;
    sync_folder(target.parent_path());
    return true;
}

namespace scratch_system {

void remove_claimed_folder(const fs::path& folder, ScratchLock& lock) noexcept {
    // Removed while still locked: no clean-up can claim it half removed.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    lock.release();
}

void drop_claim(const fs::path& folder, ScratchLock& lock) noexcept {
    // Unlinked while still locked: a claim that opened the file before finds
    // it no longer named and fails, one after makes a fresh file.
    ::unlink((folder / ".lock").c_str());
    lock.release();
}

void remove_if_abandoned_folder(const fs::path& folder) noexcept {
    ScratchLock lock = claim_scratch_folder(folder);
    if (lock) remove_claimed_folder(folder, lock);
}

void remove_if_abandoned_file(const fs::path& file) noexcept {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return;
    if (!lock_or_close(fd, file)) return;
    ::unlink(file.c_str());
    ::close(fd);
}

}  // namespace scratch_system

}  // namespace setup
