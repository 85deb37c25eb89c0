// Copying a byte range on POSIX systems: copy_file_range where the kernel
// has it for these files, else reading and writing through a buffer.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include "base/page_buffer.h"
#include "import/descriptor_posix.h"
#include "import/file_copy.h"

namespace disc {
namespace {

// Large pieces: the kernel copies them without touching our memory.
constexpr std::uint64_t piece_size = std::uint64_t{4} << 20;
// Step size of the buffered fallback, so `copied` is called there after at most 256 KiB, against
// at most 4 MiB per kernel piece.
constexpr std::size_t buffer_size = std::size_t{256} << 10;

// Retries when a signal interrupts the open. The mode counts only when O_CREAT makes the file.
int open_retrying(const std::filesystem::path& path, int flags) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// One errno from copy_file_range covers both files; these values can only come from the writing
// side, so they are blamed on the target.
bool target_error(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EROFS; }

}  // namespace

CopyFault copy_file_part(const std::filesystem::path& from, std::uint64_t offset, std::uint64_t count,
                         const std::filesystem::path& to, const std::function<void(std::uint64_t)>& copied) {
    Descriptor in(open_retrying(from, O_RDONLY));
    if (in.get() < 0) return CopyFault::source;
    Descriptor out(open_retrying(to, O_WRONLY | O_CREAT | O_TRUNC));
    if (out.get() < 0) return CopyFault::target;

    // Read position shared by both ways of copying: copy_file_range advances it itself, while the
    // fallback adds to it after pread. Writes follow the descriptor's own offset, so a switch
    // midway carries on at the right byte in both files.
    off_t in_at = static_cast<off_t>(offset);
    std::uint64_t done = 0;
    bool kernel_copy = true;
    setup::PageBuffer buffer;
    while (done < count) {
        const std::uint64_t left = count - done;
        if (kernel_copy) {
            // May copy less than asked, so progress counts `n`. If each call is filled, 10 MiB
            // goes as 4, 4 and 2 MiB.
            const ssize_t n = ::copy_file_range(in.get(), &in_at, out.get(), nullptr,
                                                static_cast<std::size_t>(left < piece_size ? left : piece_size), 0);
            if (n > 0) {
                done += static_cast<std::uint64_t>(n);
                copied(done);
                continue;
            }
            if (n == 0) return CopyFault::source;  // the source ended early
            if (errno == EINTR) continue;
            if (target_error(errno)) return CopyFault::target;
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP && errno != EBADF) {
                return CopyFault::source;
            }
            // These files cannot be copied by the kernel: through a buffer.
            kernel_copy = false;
            // Allocated at the switch alone, which happens at most once. The failed call copied
            // nothing, so `left` still holds below.
            buffer = setup::page_buffer(buffer_size);
        }
        const ssize_t got =
            ::pread(in.get(), buffer.get(), static_cast<std::size_t>(left < buffer_size ? left : buffer_size), in_at);
        if (got < 0 && errno == EINTR) continue;
        // At least one byte was asked for, so zero means the source ended before `count`.
        if (got <= 0) return CopyFault::source;
        for (ssize_t written = 0; written < got;) {
            const ssize_t n = ::write(out.get(), buffer.get() + written, static_cast<std::size_t>(got - written));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return CopyFault::target;
            written += n;
        }
        in_at += got;
        done += static_cast<std::uint64_t>(got);
        copied(done);
    }
    // A delayed write error may surface only at close, so its result decides the answer.
    return out.close() ? CopyFault::none : CopyFault::target;
}

}  // namespace disc
