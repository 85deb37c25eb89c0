#include "shell/process.h"

#include <SDL3/SDL.h>

#include <memory>

namespace setup {

std::string system_curl() { return "/usr/bin/curl"; }

ChildProcess start_curl(const char* const* args, bool pipe_stdout) {
    const SDL_PropertiesID props = SDL_CreateProperties();
    if (props == 0) return nullptr;
    struct PropsGuard {
        SDL_PropertiesID id;
        ~PropsGuard() { SDL_DestroyProperties(id); }
    } guard{props};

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

int curl_exit_code(SDL_Process* process) {
    if (process == nullptr) return -1;
    int code = -1;
    // A non-blocking wait reaps the child once; SDL keeps the code, so later
    // calls give the same answer.
    if (!SDL_WaitProcess(process, false, &code)) return -1;
    return code;
}

}  // namespace setup
