#pragma once
// The stamp by which the importers and the Files page tell that a file
// changed: its size and last-write time.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>

namespace disc {

// Size in bytes and modification time, in the finest steps the system keeps
// (nanoseconds on POSIX, 100 ns on Windows). Stamps are only compared with
// each other, never kept on disk.
using FileStamp = std::pair<std::uint64_t, std::int64_t>;

// Stamp of a regular file (links followed); empty when it is missing, not a
// regular file, or its size or time cannot be read. Never throws.
std::optional<FileStamp> file_stamp(const std::filesystem::path& path);

}  // namespace disc
