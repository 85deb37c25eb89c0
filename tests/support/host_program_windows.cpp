/*
 * Tells Wine from Windows at run time by looking for an export in kernel32; both public functions
 * go by that one lookup.
 */
#include "support/host_program.h"

#include <stdexcept>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace testing_support {

namespace {

// Wine's own export for its programs; absent on Windows itself.
using UnixFileName = char*(__cdecl*)(const wchar_t*);

UnixFileName wine_unix_file_name() {
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr) return nullptr;
    return reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")));
}

}  // namespace

std::string host_path(const std::filesystem::path& path) {
    const UnixFileName convert = wine_unix_file_name();
    if (convert == nullptr) {
        const auto text = path.u8string();
        return std::string(text.begin(), text.end());
    }
    // Made absolute first, so the result does not depend on the host program's working folder.
    char* unix_name = convert(std::filesystem::absolute(path).c_str());
    if (unix_name == nullptr) throw std::runtime_error("no host path for a test file");
    std::string text(unix_name);
    // The name was allocated on the process heap and is freed there, after text has its own copy.
    HeapFree(GetProcessHeap(), 0, unix_name);
    return text;
}

bool host_programs_attached() { return wine_unix_file_name() == nullptr; }

}  // namespace testing_support
