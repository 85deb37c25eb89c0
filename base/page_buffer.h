#pragma once
// The buffer of a file read in large blocks (hashing a track, copying one
// through memory), starting on a page boundary.
//
// A heap block of this size comes from its own mapping, 16 bytes past a page
// boundary; on some processors the system's copy from the file cache into
// such a buffer costs several times what it costs into a page-aligned one.
// Every large-block read takes its buffer here, so none is left misaligned.
#include <cstddef>
#include <memory>
#include <new>

namespace setup {

// The alignment of every page buffer: the page size of the systems the
// launcher runs on, and a multiple of any smaller one.
inline constexpr std::size_t page_bytes = 4096;

struct PageBufferFree {
    void operator()(char* bytes) const noexcept { ::operator delete (bytes, std::align_val_t{page_bytes}); }
};

using PageBuffer = std::unique_ptr<char[], PageBufferFree>;

// `size` bytes (not cleared) whose first byte lies on a page boundary.
// Throws std::bad_alloc as new does. Safe on any thread.
PageBuffer page_buffer(std::size_t size);

}  // namespace setup
