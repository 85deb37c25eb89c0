// The file stamp on Windows. std::filesystem's last-write time comes from the
// C runtime's stat here, in whole seconds: a track rewritten in the second it
// was imported, at the same size, would keep its stamp and its old digest
// would still be trusted. The file's own write time has 100 ns steps.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>

#include "import/file_stamp.h"

namespace disc {

std::optional<FileStamp> file_stamp(const std::filesystem::path& path) {
    // Opened for its attributes only, which no other program's sharing mode
    // refuses; opening follows links to their target.
    const HANDLE handle =
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool read = GetFileInformationByHandle(handle, &info) != 0 && GetFileType(handle) == FILE_TYPE_DISK;
    CloseHandle(handle);
    if (!read || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::nullopt;
    const std::uint64_t size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    const std::uint64_t time =
        (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    return FileStamp{size, static_cast<std::int64_t>(time)};
}

}  // namespace disc
