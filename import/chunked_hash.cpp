#include "import/chunked_hash.h"

#include <future>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "import/sha1.h"

namespace disc::detail {
namespace {

// Below this a chunk is hashed on the calling thread: starting a thread
// would cost more than it saves.
constexpr std::size_t hand_over_size = std::size_t{1} << 20;

}  // namespace

Hashed hash_chunks(std::istream& in, std::uint64_t limit, Progress& progress, const char* cancelled,
                   const std::function<void(const char*, std::size_t)>& each) {
    // Two buffers: one is read (and written) while the other is hashed. They
    // are declared before the future so that they outlive the hashing thread
    // on every way out, exceptions included.
    const std::unique_ptr<char[]> buffers[2] = {std::make_unique<char[]>(hash_chunk_size),
                                                std::make_unique<char[]>(hash_chunk_size)};
    Sha1 sha;
    std::future<void> hashing;
    std::uint64_t total = 0;
    for (int current = 0;; current ^= 1) {
        if (progress.cancel.load()) throw std::runtime_error(cancelled);
        const std::uint64_t left = limit - total;
        const auto want = static_cast<std::streamsize>(left < hash_chunk_size ? left : hash_chunk_size);
        if (want == 0) break;
        char* chunk = buffers[current].get();
        in.read(chunk, want);
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got > 0) {
            // The digest needs the chunks in order: the previous one first.
            if (hashing.valid()) hashing.get();
            bool handed_over = false;
            if (got >= hand_over_size) {
                try {
                    hashing = std::async(std::launch::async, [&sha, chunk, got] { sha.update(chunk, got); });
                    handed_over = true;
                } catch (const std::system_error&) {
                    // No thread to spare: hash here, only slower.
                }
            }
            if (!handed_over) sha.update(chunk, got);
            if (each) each(chunk, got);
            progress.done.fetch_add(got);
            total += got;
        }
        if (static_cast<std::streamsize>(got) < want) break;
    }
    if (hashing.valid()) hashing.get();
    return Hashed{sha.finish(), total};
}

}  // namespace disc::detail
