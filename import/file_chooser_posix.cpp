// The chooser's system calls on POSIX systems: no drive letters, and a copy
// put in place by link(), or by renameat2 with RENAME_NOREPLACE where the
// file system has no hard links; both refuse an existing name.
#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

#include "import/descriptor_posix.h"
#include "import/file_chooser.h"

namespace setup::chooser {

namespace fs = std::filesystem;

namespace {

using disc::Descriptor;

// Removes the temporary file on every way out, unless it became the target.
class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile() {
        if (!path.empty()) ::unlink(path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    std::string path;
};

int open_retrying(const char* path, int flags, mode_t mode = 0) {
    int fd = -1;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// A new file beside `to` whose name no other file has, opened for writing.
// Hidden, so a file manager showing the folder meanwhile does not offer it.
int create_beside(const fs::path& to, std::string& name) {
    static std::atomic<unsigned> counter{0};
    const std::string stem =
        (to.parent_path() / ("." + to.filename().native() + ".part-")).native() + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem + std::to_string(counter.fetch_add(1));
        // The mode goes through the umask, as for any file the player saves.
        const int fd = open_retrying(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool copy_bytes(int in, int out) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        if (!write_all(out, buffer, static_cast<std::size_t>(got))) return false;
    }
}

bool no_hard_links(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOTSUP || error == EMLINK || error == ENOSYS;
}

}  // namespace

std::vector<std::string> drive_roots() { return {}; }

CopyResult copy_new_file(const fs::path& from, const fs::path& to, const std::function<void()>& before_placing) {
    // An early answer for the common case; the placing below is what
    // guarantees that an existing file is never replaced.
    std::error_code error;
    if (fs::exists(fs::symlink_status(to, error))) return CopyResult::exists;

    const std::string source = from.native();
    const std::string target = to.native();
    Descriptor in(open_retrying(source.c_str(), O_RDONLY));
    if (in.get() < 0) return CopyResult::failed;

    TemporaryFile temporary;
    std::string name;
    Descriptor out(create_beside(to, name));
    if (out.get() < 0) return CopyResult::failed;
    temporary.path = name;
    // Synced before it gets its name, so the copy is whole after a crash too.
    if (!copy_bytes(in.get(), out.get()) || ::fsync(out.get()) != 0 || !out.close()) return CopyResult::failed;

    if (before_placing) before_placing();

    // On success the guard unlinks the temporary name; the target keeps the file.
    if (::link(temporary.path.c_str(), target.c_str()) == 0) return CopyResult::copied;
    if (errno == EEXIST) return CopyResult::exists;
    if (!no_hard_links(errno)) return CopyResult::failed;
    if (::renameat2(AT_FDCWD, temporary.path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        temporary.path.clear();
        return CopyResult::copied;
    }
    return errno == EEXIST ? CopyResult::exists : CopyResult::failed;
}

}  // namespace setup::chooser
