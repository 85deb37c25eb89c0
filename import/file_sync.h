#pragma once
// Making imported files durable before they are used: a power cut after an
// import must leave either the old files or the new ones, never a name that
// points at data the disk never received.
#include <filesystem>

namespace disc {

// Waits until the file's bytes are on the storage device (fdatasync, or
// FlushFileBuffers on Windows). False when it cannot be opened or flushed.
bool flush_file(const std::filesystem::path& file);

// Waits until the folder's entries (names created or renamed in it) are on
// the storage device. False when that cannot be done; on Windows the rename
// itself is written through, so there is nothing to flush.
bool flush_folder(const std::filesystem::path& folder);

}  // namespace disc
