// Scratch locks on Windows: a file opened with no sharing cannot be opened by
// anyone else until its handle is closed, which the system does by itself
// when the process dies, however it dies.
#include "base/scratch.h"

#include <SDL3/SDL.h>

#include <cwchar>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "base/scratch_system.h"

namespace setup {

namespace fs = std::filesystem;

std::filesystem::file_type scratch_entry_type(const fs::path& path) {
    // The standard library here reports what a link leads to; the
    // attributes tell a link or junction itself.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? fs::file_type::not_found
                                                                            : fs::file_type::unknown;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return fs::file_type::symlink;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? fs::file_type::directory : fs::file_type::regular;
}

namespace {

HANDLE as_handle(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }
std::intptr_t as_value(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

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

// Marks an open file (opened with DELETE access) for removal at its close.
void delete_on_close(HANDLE handle) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
}

}  // namespace

void ScratchLock::release() {
    if (handle_ == invalid) return;
    CloseHandle(as_handle(handle_));
    handle_ = invalid;
}

ScratchLock claim_scratch_folder(const fs::path& folder) {
    // No sharing: a clean-up holding the file makes this fail, and while we
    // hold it the clean-up's own open fails. A folder already removed by a
    // clean-up fails too (no such path).
    const fs::path lock_file = folder / L".lock";
    const HANDLE handle = CreateFileW(lock_file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {};
    return ScratchLock(as_value(handle));
}

bool ScratchFolder::mark_lock(const std::string& mark) noexcept {
    // Through the claim's own handle: it shares nothing, so no other open
    // of the file, ours included, could write it.
    return lock_ && write_all(as_handle(lock_.native()), mark);
}

ScratchFile::ScratchFile(const fs::path& target, const char* error_sentence) {
    // CREATE_NEW fails when the name exists, so we never write into a file
    // that someone else put there. The handle shares only deletion, which
    // lets our own rename through while every other open (a clean-up's
    // included) fails. The file takes the data folder's inherited access
    // rights, which belong to the signed-in user.
    for (;;) {
        path_ = target;
        path_ += "." + std::to_string(SDL_GetPerformanceCounter()) + ".new";
        const HANDLE handle = CreateFileW(path_.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            lock_ = ScratchLock(as_value(handle));
            return;
        }
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
        throw std::runtime_error(error_sentence);
    }
}

ScratchFile::~ScratchFile() {
    if (!committed_ && lock_) delete_on_close(as_handle(lock_.native()));
}

bool ScratchFile::write_and_flush(const std::string& text) {
    const HANDLE handle = as_handle(lock_.native());
    return write_all(handle, text) && FlushFileBuffers(handle) != 0;
}

bool ScratchFile::commit(const fs::path& target) {
    // Renamed through our own handle, which stays open (and the file locked)
    // until the rename is done.
    const std::wstring name = fs::absolute(target).wstring();
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + (name.size() + 1) * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::wmemcpy(rename->FileName, name.c_str(), name.size() + 1);
    if (!SetFileInformationByHandle(as_handle(lock_.native()), FileRenameInfo, rename,
                                    static_cast<DWORD>(buffer.size()))) {
        return false;
    }
    committed_ = true;
    return true;
}

namespace scratch_system {

void remove_claimed_folder(const fs::path& folder, ScratchLock& lock) noexcept {
    // An open file cannot be removed here: let go first. A clean-up that
    // claims the folder in between removes it the same way.
    lock.release();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

void drop_claim(const fs::path& folder, ScratchLock& lock) noexcept {
    // An open file cannot be removed here: let go first. The removal fails,
    // and the file stays for a later clean-up, when a claim opened it since.
    lock.release();
    DeleteFileW((folder / L".lock").c_str());
}

void remove_if_abandoned_folder(const fs::path& folder) noexcept {
    const fs::path lock_file = folder / L".lock";
    const HANDLE handle = CreateFileW(lock_file.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_ALWAYS,
                                      FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return;
    std::error_code error;
    std::vector<fs::path> inside;
    for (fs::directory_iterator entries(folder, error), end; !error && entries != end; entries.increment(error)) {
        if (entries->path().filename() != L".lock") inside.push_back(entries->path());
    }
    for (const fs::path& path : inside) {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    CloseHandle(handle);
    // Fails, and keeps the folder, when its owner claimed it again meanwhile.
    RemoveDirectoryW(folder.c_str());
}

void remove_if_abandoned_file(const fs::path& file) noexcept {
    const HANDLE handle = CreateFileW(file.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
}

}  // namespace scratch_system

}  // namespace setup
