// Copying a byte range on Windows: through a buffer.
#include <fstream>

#include "base/page_buffer.h"
#include "import/file_copy.h"

namespace disc {

// Copies the range in a loop of read, write, flush and report, with each side's failure mapped to
// its own fault. The source is opened and positioned before the target is emptied, so a source
// that cannot be opened leaves an existing target untouched.
CopyFault copy_file_part(const std::filesystem::path& from, std::uint64_t offset, std::uint64_t count,
                         const std::filesystem::path& to, const std::function<void(std::uint64_t)>& copied) {
    constexpr std::uint64_t buffer_size = std::uint64_t{256} << 10;
    std::ifstream in(from, std::ios::binary);
    if (!in || !in.seekg(static_cast<std::streamoff>(offset))) return CopyFault::source;
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (!out) return CopyFault::target;
    const setup::PageBuffer buffer = setup::page_buffer(buffer_size);
    std::uint64_t done = 0;
    while (done < count) {
        // A 600 KiB range goes as 256, 256 and 88 KiB.
        const auto want = static_cast<std::streamsize>(count - done < buffer_size ? count - done : buffer_size);
        in.read(buffer.get(), want);
        if (in.gcount() != want) return CopyFault::source;
        if (!out.write(buffer.get(), want)) return CopyFault::target;
        // Flushed, so a reader of `to` sees every byte reported as copied.
        if (!out.flush()) return CopyFault::target;
        done += static_cast<std::uint64_t>(want);
        copied(done);
    }
    // Closed before the test, because a failed close sets the stream's fail state.
    out.close();
    return out ? CopyFault::none : CopyFault::target;
}

}  // namespace disc
