#include "base/process.h"

#include <SDL3/SDL.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "base/sdl_handle.h"
#include "base/utf8_text.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace setup {

std::string system_curl() {
    // The system's own answer, not %SystemRoot%: whoever sets the launcher's
    // environment must not choose the program that receives the player's
    // token, nor the PowerShell found in the same folder.
    wchar_t folder[MAX_PATH + 1] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH) throw std::runtime_error("Windows system folder unavailable.");
    return utf8(std::filesystem::path(std::wstring(folder, length)) / L"curl.exe");
}

namespace {

ChildProcess start(const char* const* args, bool pipe_stdout) {
    const SdlProperties owned;
    const SDL_PropertiesID props = owned.get();
    if (props == 0) return nullptr;
    SDL_Process* process = nullptr;
    if (SDL_SetPointerProperty(props, SDL_PROP_PROCESS_CREATE_ARGS_POINTER, const_cast<char**>(args)) &&
        SDL_SetBooleanProperty(props, SDL_PROP_PROCESS_CREATE_BACKGROUND_BOOLEAN, true) &&
        SDL_SetNumberProperty(props, SDL_PROP_PROCESS_CREATE_STDOUT_NUMBER,
                              pipe_stdout ? SDL_PROCESS_STDIO_APP : SDL_PROCESS_STDIO_NULL)) {
        process = SDL_CreateProcessWithProperties(props);
    }
    return ChildProcess(process);
}

// One job for every curl of this launcher, made at the first start and never
// closed by us: the system closes our handle when the launcher ends, however
// it ends, and the job then kills whatever still runs in it. Null when the
// system refuses a job.
HANDLE curl_job() {
    static const HANDLE job = [] {
        const HANDLE made = CreateJobObjectW(nullptr, nullptr);
        if (made == nullptr) return HANDLE{nullptr};
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
            CloseHandle(made);
            return HANDLE{nullptr};
        }
        return made;
    }();
    return job;
}

}  // namespace

ChildProcess start_curl(const char* const* args, bool pipe_stdout) {
    ChildProcess process = start(args, pipe_stdout);
    if (!process) return process;
    // SDL offers no suspended start: curl runs for the moment before it
    // joins the job, and would outlive a launcher killed in that moment.
    const auto pid = static_cast<DWORD>(
        SDL_GetNumberProperty(SDL_GetProcessProperties(process.get()), SDL_PROP_PROCESS_PID_NUMBER, 0));
    const HANDLE job = curl_job();
    const HANDLE handle = job == nullptr ? nullptr : OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, pid);
    if (handle != nullptr) {
        // A curl that cannot join still does its work; it only lacks the
        // guard, as on a system without jobs.
        AssignProcessToJobObject(job, handle);
        CloseHandle(handle);
    }
    return process;
}

ChildProcess start_update_tool(const char* const* args) { return start(args, false); }

int curl_exit_code(SDL_Process* process) {
    const auto pid =
        static_cast<DWORD>(SDL_GetNumberProperty(SDL_GetProcessProperties(process), SDL_PROP_PROCESS_PID_NUMBER, 0));
    HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (handle == nullptr) return -1;
    DWORD code = 0;
    const BOOL read = GetExitCodeProcess(handle, &code);
    CloseHandle(handle);
    if (!read || code == STILL_ACTIVE) return -1;
    return static_cast<int>(code);
}

}  // namespace setup
