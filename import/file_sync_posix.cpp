// Flushing files and folders on POSIX systems.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "import/file_sync.h"

namespace disc {
namespace {

bool flush_opened(const std::filesystem::path& path, int flags, bool data_only) {
    int fd = -1;
    do {
        // A bare name such as "track.bin" has an empty parent path, which open would refuse; "."
        // stands for that folder. A signal's interruption only repeats the open.
        fd = ::open(path.empty() ? "." : path.c_str(), flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    const bool flushed = (data_only ? ::fdatasync(fd) : ::fsync(fd)) == 0;
    // Closed even after a failed flush, so the descriptor never leaks.
    const bool closed = ::close(fd) == 0;
    return flushed && closed;
}

}  // namespace

bool flush_file(const std::filesystem::path& file) { return flush_opened(file, O_RDONLY, true); }

// O_DIRECTORY makes a path to a regular file fail.
bool flush_folder(const std::filesystem::path& folder) { return flush_opened(folder, O_RDONLY | O_DIRECTORY, false); }

}  // namespace disc
