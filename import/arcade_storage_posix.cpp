// Image memory and image files of the arcade importer on POSIX systems.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>

#include "import/arcade_images.h"
#include "import/descriptor_posix.h"

namespace arcade::detail {
namespace {

constexpr std::size_t page = 4096;
constexpr std::size_t large_page = 2 * 1024 * 1024;

std::size_t round_up(std::size_t size, std::size_t unit) { return (size + unit - 1) / unit * unit; }

int open_for_writing(const std::filesystem::path& path, int flags) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | flags, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

void* allocate_image_memory(std::size_t size) {
    if (size == 0) size = 1;
    // Blocks of at least a large page start on a large-page boundary, so
    // that all of them can be backed by large pages; the others on a page
    // boundary, which direct writes ask for.
    const std::size_t alignment = size >= large_page ? large_page : page;
    void* memory = std::aligned_alloc(alignment, round_up(size, alignment));
    if (!memory) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Only advice: where large pages are off or scarce, small ones serve.
    if (alignment == large_page) ::madvise(memory, round_up(size, alignment), MADV_HUGEPAGE);
#endif
    return memory;
}

void release_image_memory(void* memory, std::size_t) noexcept { std::free(memory); }

bool write_image_file(const std::filesystem::path& path, const Bytes& image) {
    const std::uint8_t* data = image.data();
    std::size_t left = image.size();
    int fd = -1;
    bool direct = false;
#ifdef O_DIRECT
    // Direct writes need page-aligned memory and lengths; images from
    // allocate_image_memory start on a page boundary.
    if (left >= page && reinterpret_cast<std::uintptr_t>(data) % page == 0) {
        fd = open_for_writing(path, O_DIRECT);
        direct = fd >= 0;
        // A file system without direct writes refuses the flag: write through the cache.
    }
#endif
    if (fd < 0) fd = open_for_writing(path, 0);
    if (fd < 0) return false;
    // Closed on every way out; a failed close of a written file is a failed write.
    disc::Descriptor file(fd);
    while (left > 0) {
        std::size_t chunk = left;
#ifdef O_DIRECT
        if (direct) {
            chunk = left / page * page;
            if (chunk == 0) {
                // The unaligned tail goes through the cache.
                if (::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_DIRECT) != 0) return false;
                direct = false;
                continue;
            }
        }
#endif
        const ssize_t wrote = ::write(file.get(), data, chunk);
        if (wrote < 0 && errno == EINTR) continue;
#ifdef O_DIRECT
        if (wrote < 0 && direct && errno == EINVAL) {
            // The device wants a larger alignment than a page: go on through the cache.
            if (::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_DIRECT) != 0) return false;
            direct = false;
            continue;
        }
#endif
        if (wrote <= 0) return false;
        data += wrote;
        left -= static_cast<std::size_t>(wrote);
    }
    return file.close();
}

}  // namespace arcade::detail
