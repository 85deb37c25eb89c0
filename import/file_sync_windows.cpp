// Flushing files and folders on Windows.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "import/file_sync.h"

namespace disc {

bool flush_file(const std::filesystem::path& file) {
    // FlushFileBuffers needs write access; sharing keeps other readers working.
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool flushed = FlushFileBuffers(handle) != 0;
    const bool closed = CloseHandle(handle) != 0;
    return flushed && closed;
}

bool flush_folder(const std::filesystem::path&) {
    // NTFS journals its directory entries, and a folder handle cannot be
    // flushed without administrator rights: the moves are left to the
    // journal, as the settings writes leave theirs to MOVEFILE_WRITE_THROUGH.
    return true;
}

}  // namespace disc
