// The safe whole-file write on Windows.
#include "shell/preferences.h"

#include <SDL3/SDL.h>

#include <stdexcept>
#include <string>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace setup {

namespace {

constexpr const char* write_failed = "Could not save your choices. Check the available storage and try again.";
constexpr const char* rename_failed = "Could not update your settings. Close any other copy of the game and try again.";

bool write_all(HANDLE handle, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!WriteFile(handle, data, chunk, &written, nullptr) || written == 0) return false;
        data += written;
        left -= written;
    }
    return true;
}

}  // namespace

void write_settings_file(const std::filesystem::path& target, const std::string& text) {
    // CREATE_NEW fails when the name exists, so we never write into a file
    // that someone else put there; a new counter value gives a new name. The
    // file takes the data folder's inherited access rights, which belong to
    // the signed-in user, and no other process may open it while we write.
    std::filesystem::path temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (;;) {
        temporary = target;
        temporary += "." + std::to_string(SDL_GetPerformanceCounter()) + ".new";
        handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
        if (handle != INVALID_HANDLE_VALUE) break;
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
        throw std::runtime_error(write_failed);
    }

    const bool written = write_all(handle, text) && FlushFileBuffers(handle) != 0;
    const bool closed = CloseHandle(handle) != 0;
    if (!written || !closed) {
        DeleteFileW(temporary.c_str());
        throw std::runtime_error(write_failed);
    }

    if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary.c_str());
        throw std::runtime_error(rename_failed);
    }
}

}  // namespace setup
