#pragma once
// Child processes for the network client and the update tool.
//
// Contract: the caller that started a process owns it alone: it waits for
// it, reads its output, kills it and destroys it (SDL_Process is not thread
// safe). Read the exit code with curl_exit_code after the process API has
// reported the end (a non-blocking wait that returned true, or the whole
// output read) and before SDL_DestroyProcess.
//
// Windows finds curl in the system folder and starts it in SDL's background
// mode, reading the exit code by process id. On POSIX the background mode
// double-forks and always reports 0, so there the child is an ordinary one
// and its exit code comes from the process API.
#include <memory>
#include <string>

struct SDL_Process;

namespace setup {

// The system's curl program as UTF-8; its folder is also where Windows
// PowerShell is looked for. Windows: curl.exe in the system folder as the
// system reports it (GetSystemDirectoryW, for example C:\Windows\System32),
// never from the SystemRoot variable, which whoever starts the launcher
// could point elsewhere; throws "Windows system folder unavailable." when
// the system gives none. POSIX: a fixed absolute path, never searched on
// PATH nor taken from the environment.
std::string system_curl();

// Destroys a process handle. Destroying neither stops the process nor waits
// for it: kill it first when it must not outlive its owner.
struct ProcessDeleter {
    void operator()(SDL_Process* process) const;
};
// A started child process, owned by the one caller that started it.
using ChildProcess = std::unique_ptr<SDL_Process, ProcessDeleter>;

// Starts args[0] (an absolute path) with the null-terminated argument vector.
// Standard input and error are discarded; standard output is piped to the
// caller when pipe_stdout is true, else discarded. Null when nothing started.
// The child ends with the launcher, however the launcher ends (killed
// included), so no download goes on writing into a folder nobody owns:
// Windows puts it into a job object that kills its processes when the
// launcher's handle to it closes; Linux gives it a parent-death signal, which
// the kernel sends when the thread that started it ends, so start it from a
// thread that outlives it (the interface thread, or a task that waits for
// it).
ChildProcess start_curl(const char* const* args, bool pipe_stdout);

// Starts args[0] like start_curl with nothing piped, as a process that
// outlives the launcher: the upgrade script's interpreter, which goes on
// installing once the launcher has closed.
ChildProcess start_update_tool(const char* const* args);

// The exit code of a process the caller has seen end; -1 while it still runs
// or when the code cannot be read (every caller treats -1 as a failed run).
int curl_exit_code(SDL_Process* process);

}  // namespace setup
