// The chooser's system calls on Windows: the drive letters, and a copy put in
// place by MoveFileExW without MOVEFILE_REPLACE_EXISTING, which refuses an
// existing name.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <system_error>

#include "import/file_chooser.h"

namespace setup::chooser {

namespace fs = std::filesystem;

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// Removes the temporary file on every way out, unless it became the target.
class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile() {
        if (!path.empty()) DeleteFileW(path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    std::wstring path;
};

// A new file beside `to` whose name no other file has, opened for writing.
HANDLE create_beside(const fs::path& to, std::wstring& name) {
    static std::atomic<unsigned> counter{0};
    const std::wstring stem = (to.parent_path() / (L"." + to.filename().native() + L".part-")).native() +
                              std::to_wstring(GetCurrentProcessId()) + L"-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem + std::to_wstring(counter.fetch_add(1));
        const HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return handle;
    }
    return INVALID_HANDLE_VALUE;
}

bool copy_bytes(HANDLE in, HANDLE out) {
    char buffer[64 * 1024];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(in, buffer, sizeof buffer, &got, nullptr)) return false;
        if (got == 0) return true;
        for (DWORD written = 0; written < got;) {
            DWORD n = 0;
            if (!WriteFile(out, buffer + written, got - written, &n, nullptr) || n == 0) return false;
            written += n;
        }
    }
}

}  // namespace

std::vector<std::string> drive_roots() {
    std::vector<std::string> roots;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string root = std::string(1, letter) + ":/";
        std::error_code error;
        if (fs::is_directory(fs::path(root), error)) roots.push_back(root);
    }
    return roots;
}

CopyResult copy_new_file(const fs::path& from, const fs::path& to, const std::function<void()>& before_placing) {
    // An early answer for the common case; the move below is what guarantees
    // that an existing file is never replaced.
    std::error_code error;
    if (fs::exists(fs::symlink_status(to, error))) return CopyResult::exists;

    const Handle in(CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (in.get() == INVALID_HANDLE_VALUE) return CopyResult::failed;

    TemporaryFile temporary;
    std::wstring name;
    Handle out(create_beside(to, name));
    if (out.get() == INVALID_HANDLE_VALUE) return CopyResult::failed;
    temporary.path = name;
    if (!copy_bytes(in.get(), out.get()) || !FlushFileBuffers(out.get())) return CopyResult::failed;
    if (!CloseHandle(out.release())) return CopyResult::failed;
    // Shown again under its own name.
    SetFileAttributesW(temporary.path.c_str(), FILE_ATTRIBUTE_NORMAL);

    if (before_placing) before_placing();

    if (MoveFileExW(temporary.path.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
        temporary.path.clear();
        return CopyResult::copied;
    }
    const DWORD why = GetLastError();
    return why == ERROR_ALREADY_EXISTS || why == ERROR_FILE_EXISTS ? CopyResult::exists : CopyResult::failed;
}

}  // namespace setup::chooser
