#pragma once
// Copying a byte range of one file into a new file, by the cheapest means the
// system offers: on Linux the kernel copies page to page (copy_file_range),
// several times faster than reading and writing through a buffer.
#include <cstdint>
#include <filesystem>
#include <functional>

namespace disc {

enum class CopyFault {
    none,
    source,  // the source could not be opened or read, or ended early
    target,  // the target could not be created or written
};

// Copies `count` bytes of `from`, starting at byte `offset`, to the start of
// `to` (created or emptied), in pieces. After each piece `copied` is called
// on this thread with the bytes copied so far; whatever it throws stops the
// copy and leaves unchanged. Returns the fault that stopped it early.
CopyFault copy_file_part(const std::filesystem::path& from, std::uint64_t offset, std::uint64_t count,
                         const std::filesystem::path& to, const std::function<void(std::uint64_t)>& copied);

}  // namespace disc
