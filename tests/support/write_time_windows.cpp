/*
 * Runs a change to a file and then restores its last-write time through Win32 handles, with one
 * helper for the read before and the write after.
 */
#include "support/write_time.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdexcept>

namespace testing_support {
namespace {

// Opens the file for its attributes alone and shares every access, so handles held elsewhere do
// not get in the way. When setting, the given time comes back unchanged.
FILETIME write_time(const std::filesystem::path& file, bool set, FILETIME time) {
    const HANDLE handle =
        CreateFileW(file.c_str(), set ? FILE_WRITE_ATTRIBUTES : FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + file.string());
    const bool done =
        set ? SetFileTime(handle, nullptr, nullptr, &time) != 0 : GetFileTime(handle, nullptr, nullptr, &time) != 0;
    CloseHandle(handle);
    if (!done) throw std::runtime_error("cannot read or set the write time of " + file.string());
    return time;
}

}  // namespace

void keeping_write_time(const std::filesystem::path& file, const std::function<void()>& change) {
    const FILETIME time = write_time(file, false, FILETIME{});
    change();
    write_time(file, true, time);
}

}  // namespace testing_support
