/*
 * Writes a variable to both Windows copies of the environment, the C runtime's and the system's,
 * and reads it back from the system's alone. Names and values cross the API as UTF-16, so the
 * public functions go through the two converters. Input that is not UTF-8 throws before either
 * copy is changed.
 */
#include "support/process_environment.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace testing_support {

namespace {

std::wstring wide(const char* utf8) {
    // The length -1 makes the count include the terminating null: "abc" gives 4, and the resize
    // below leaves 3. An empty string gives 1, so 0 can only mean failure.
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
    if (size <= 0) throw std::runtime_error("not UTF-8");
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, text.data(), size);
    text.resize(static_cast<std::size_t>(size - 1));
    return text;
}

std::string narrow(const std::wstring& text) {
    // WideCharToMultiByte treats a length of 0 as an error, so empty text is answered here.
    if (text.empty()) return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

}  // namespace

void set_process_variable(const char* name, const char* value) {
    const std::wstring wide_name = wide(name);
    const std::wstring wide_value = value != nullptr ? wide(value) : std::wstring();
    // The C runtime keeps its own copy for getenv, where an empty value
    // removes the variable; the system's block, which children and
    // SDL_CreateEnvironment(true) see, is set last so that it holds exactly
    // what was asked.
    _wputenv_s(wide_name.c_str(), wide_value.c_str());
    // Removing a variable that was not set makes this call fail, so a failure counts only when
    // there was a value to set.
    if (!SetEnvironmentVariableW(wide_name.c_str(), value != nullptr ? wide_value.c_str() : nullptr) &&
        value != nullptr) {
        throw std::runtime_error(std::string("cannot set the variable ") + name);
    }
}

std::optional<std::string> process_variable(const char* name) {
    const std::wstring wide_name = wide(name);
    // Cleared first, so that a "not found" left by an earlier call is not taken for the answer of
    // this one.
    SetLastError(ERROR_SUCCESS);
    const DWORD size = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
    if (size == 0) {
        if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
        return std::string();
    }
    // This size counts the terminating null while the second call's length does not: "abc" needs a
    // buffer of 4 and comes back as 3.
    std::vector<wchar_t> buffer(size);
    const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), buffer.data(), size);
    return narrow(std::wstring(buffer.data(), length));
}

}  // namespace testing_support
