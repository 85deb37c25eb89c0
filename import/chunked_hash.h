#pragma once
// Reading a file's bytes once while they are hashed, for the disc import
// (which also writes them) and the disc check. Chunk n is hashed on a helper
// thread while chunk n + 1 is read and chunk n is written, so the import
// costs about as much as the slowest of reading, hashing and writing rather
// than their sum.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <string>

#include "import/progress.h"

namespace disc::detail {

// A few MiB: large enough that handing a chunk to the hashing thread costs
// nothing, small enough that a cancel is seen within milliseconds.
inline constexpr std::size_t hash_chunk_size = std::size_t{4} << 20;

struct Hashed {
    std::string sha1;     // digest of the bytes read
    std::uint64_t bytes;  // how many were read
};

// Reads from the stream's position until `limit` bytes are read or a read
// comes up short, and returns the SHA-1 of what was read. Before each chunk
// `progress.cancel` is read (a set flag throws std::runtime_error(cancelled));
// each chunk is given to `each` (when set) on the calling thread, in order,
// and then added to `progress.done`. Exceptions of `each` leave unchanged,
// after the hashing thread has let go of the buffers.
Hashed hash_chunks(std::istream& in, std::uint64_t limit, Progress& progress, const char* cancelled,
                   const std::function<void(const char*, std::size_t)>& each);

}  // namespace disc::detail
