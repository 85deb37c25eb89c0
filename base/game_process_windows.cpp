/*
 * Starts a program through CreateProcessW and later answers whether it has ended. start converts
 * the texts to UTF-16, gathers inheritable standard handles, names exactly those in an attribute
 * list and then creates the process. Local guards release the handles and the list on each return,
 * while the process handle passes to the GameProcess, which polls it in ended and closes it when
 * destroyed.
 */
#include "base/game_process.h"

#include <SDL3/SDL.h>

#include <string>
#include <utility>
#include <vector>

#include "base/windows_process_text.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace setup {

namespace {

// UTF-8 to UTF-16, embedded zeros (an environment block's) included.
std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    // The first call only measures. With an explicit length, zeros are converted like other
    // characters and no terminator is counted: the two bytes of "é" give a size of 1.
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (size <= 0) return {};
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

// Inheritable duplicates of the handles the game gets, closed on every way out.
struct InheritedHandles {
    std::vector<HANDLE> handles;
    ~InheritedHandles() {
        for (HANDLE h : handles) CloseHandle(h);
    }
    // Returns null for a handle that is missing or cannot be duplicated, which leaves that stream
    // unset for the game. The copy stays owned by this struct, so the caller must not close it.
    HANDLE add(HANDLE source) {
        if (source == nullptr || source == INVALID_HANDLE_VALUE) return nullptr;
        HANDLE copy = nullptr;
        if (!DuplicateHandle(GetCurrentProcess(), source, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
            return nullptr;
        }
        handles.push_back(copy);
        return copy;
    }
};

}  // namespace

std::unique_ptr<GameProcess> GameProcess::start(const Options& options) {
    if (options.args == nullptr || options.args[0] == nullptr) return nullptr;

    const std::wstring program = wide(options.args[0]);
    // Not const, because CreateProcessW may write into the command line buffer it is given.
    std::wstring command_line = wide(windows_command_line(options.args));
    const std::wstring directory = wide(options.working_directory);

    // No block: the game inherits the launcher's own environment.
    std::wstring block;
    if (options.environment != nullptr) {
        char** variables = SDL_GetEnvironmentVariables(options.environment);
        if (variables == nullptr) return nullptr;
        std::vector<std::string> entries;
        for (char** entry = variables; *entry != nullptr; ++entry) entries.emplace_back(*entry);
        SDL_free(variables);
        block = wide(windows_environment_block(std::move(entries)));
    }

    InheritedHandles inherited;
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE nul = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (nul != INVALID_HANDLE_VALUE) inherited.handles.push_back(nul);

    STARTUPINFOEXW info{};
    // The size of the extended structure, as EXTENDED_STARTUPINFO_PRESENT requires; the attribute
    // list is read only then.
    info.StartupInfo.cb = sizeof(info);
    info.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    info.StartupInfo.hStdInput = nul != INVALID_HANDLE_VALUE ? nul : nullptr;
    info.StartupInfo.hStdOutput = inherited.add(GetStdHandle(STD_OUTPUT_HANDLE));
    HANDLE log = nullptr;
    if (options.standard_error != nullptr) {
        log = static_cast<HANDLE>(SDL_GetPointerProperty(SDL_GetIOProperties(options.standard_error),
                                                         SDL_PROP_IOSTREAM_WINDOWS_HANDLE_POINTER, nullptr));
    }
    info.StartupInfo.hStdError = inherited.add(log != nullptr ? log : GetStdHandle(STD_ERROR_HANDLE));

    // Only these handles reach the game, not every inheritable handle the
    // launcher happens to hold (curl pipes of running tasks).
    SIZE_T list_size = 0;
    // This call is expected to fail: without a buffer it only reports how many bytes the list
    // needs.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &list_size);
    std::vector<unsigned char> list_memory(list_size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_memory.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &list_size)) return nullptr;
    struct ListGuard {
        LPPROC_THREAD_ATTRIBUTE_LIST list;
        ~ListGuard() { DeleteProcThreadAttributeList(list); }
    } list_guard{list};
    // An empty handle list is refused, so with no handles the attribute is left out and
    // inheritance is switched off instead. The attribute keeps a pointer into the vector, so no
    // handle may be added between here and CreateProcessW.
    const bool inherit = !inherited.handles.empty();
    if (inherit && !UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited.handles.data(),
                                              inherited.handles.size() * sizeof(HANDLE), nullptr, nullptr)) {
        return nullptr;
    }
    info.lpAttributeList = list;

    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, inherit ? TRUE : FALSE,
                        CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT,
                        block.empty() ? nullptr : block.data(), directory.empty() ? nullptr : directory.c_str(),
                        &info.StartupInfo, &started)) {
        return nullptr;
    }
    // The thread handle has no further use. The process handle is kept because it holds the exit
    // code readable after the game has ended.
    CloseHandle(started.hThread);
    return std::make_unique<GameProcess>(Started{}, static_cast<std::int64_t>(started.dwProcessId), started.hProcess);
}

GameProcess::~GameProcess() {
    // Closing the handle does not end the game.
    if (handle != nullptr) CloseHandle(static_cast<HANDLE>(handle));
}

bool GameProcess::ended(int& exit_code) {
    if (!finished) {
        // The wait decides whether the game has ended, since GetExitCodeProcess reports 259 for a
        // running process and a program may also exit with 259. A zero timeout keeps the call from
        // blocking. If the code cannot be read, -255 stands in for it.
        if (WaitForSingleObject(static_cast<HANDLE>(handle), 0) != WAIT_OBJECT_0) return false;
        DWORD status = 0;
        code = GetExitCodeProcess(static_cast<HANDLE>(handle), &status) ? static_cast<int>(status) : -255;
        finished = true;
    }
    exit_code = code;
    return true;
}

}  // namespace setup
