#include "base/process.h"

#include <SDL3/SDL.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "base/sdl_handle.h"

namespace setup {

namespace {

ChildProcess start(const char* const* args, bool pipe_stdout) {
    const SdlProperties owned;
    const SDL_PropertiesID props = owned.get();
    if (props == 0) return nullptr;

    // SDL copies the vector while it creates the process, so the caller's
    // strings need to live only for this call.
    const bool ok = SDL_SetPointerProperty(props, SDL_PROP_PROCESS_CREATE_ARGS_POINTER, const_cast<char**>(args)) &&
                    SDL_SetNumberProperty(props, SDL_PROP_PROCESS_CREATE_STDIN_NUMBER, SDL_PROCESS_STDIO_NULL) &&
                    SDL_SetNumberProperty(props, SDL_PROP_PROCESS_CREATE_STDOUT_NUMBER,
                                          pipe_stdout ? SDL_PROCESS_STDIO_APP : SDL_PROCESS_STDIO_NULL) &&
                    SDL_SetNumberProperty(props, SDL_PROP_PROCESS_CREATE_STDERR_NUMBER, SDL_PROCESS_STDIO_NULL);
    if (!ok) return nullptr;
    return ChildProcess(SDL_CreateProcessWithProperties(props));
}

}  // namespace

std::string system_curl() { return "/usr/bin/curl"; }

ChildProcess start_curl(const char* const* args, bool pipe_stdout) {
    // SDL spawns without running any code of ours in the child, so the
    // parent-death signal is set by setpriv, which then runs the shell in
    // the same process. The launcher may have died before the signal was
    // set: the shell compares its parent with the launcher and ends at once
    // when they differ; otherwise it becomes the program itself, keeping the
    // process (its id, its exit code, its output) and the signal.
    // A program that cannot be run is a failed start, as without the wrapper.
    if (args == nullptr || args[0] == nullptr || ::access(args[0], X_OK) != 0) return nullptr;
    const std::string launcher = std::to_string(getpid());
    const std::string guard = "[ \"$PPID\" = " + launcher + " ] || exit 125; exec \"$0\" \"$@\"";
    std::vector<const char*> wrapped = {"/usr/bin/setpriv", "--pdeathsig", "KILL",       "--",
                                        "/bin/sh",          "-c",          guard.c_str()};
    for (const char* const* arg = args; *arg != nullptr; ++arg) wrapped.push_back(*arg);
    wrapped.push_back(nullptr);
    return start(wrapped.data(), pipe_stdout);
}

ChildProcess start_update_tool(const char* const* args) { return start(args, false); }

int curl_exit_code(SDL_Process* process) {
    if (process == nullptr) return -1;
    int code = -1;
    // A non-blocking wait reaps the child once; SDL keeps the code, so later
    // calls give the same answer.
    if (!SDL_WaitProcess(process, false, &code)) return -1;
    return code;
}

}  // namespace setup
