#pragma once
// The game program as a child process.
//
// SDL's process API (3.2) cannot give a child its own working directory, and
// the game must run in the data folder, where its relative paths (media,
// settings, saves, the score notice file) point. So the game is started here,
// in the same terms as the process API: a null-terminated argument vector, an
// SDL environment and an SDL file stream for standard error. Standard input
// reads nothing and standard output is inherited, as the process API does by
// default.
//
// Contract: the game is an ordinary child of the launcher, so its real exit
// code comes back (a process started in SDL's background mode always reports
// 0 on POSIX). One thread owns a GameProcess: the interface thread.
// Destroying it releases the handle and leaves the game running.
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Environment;
struct SDL_IOStream;

namespace setup {

class GameProcess {
    struct Started {};  // only start() makes a GameProcess

public:
    struct Options {
        // args[0] is the program as an absolute path (never searched on
        // PATH); all texts are UTF-8; the vector ends with a null entry.
        const char* const* args = nullptr;
        // UTF-8; the start fails when the child cannot enter it.
        std::string working_directory;
        // The whole environment of the game; null: the launcher's own
        // process environment, unchanged.
        SDL_Environment* environment = nullptr;
        // A file opened for writing; the game's standard error goes into it.
        // Null: standard error is inherited. The caller may close its stream
        // as soon as start() returns.
        SDL_IOStream* standard_error = nullptr;
    };

    // Starts the program; null when nothing was started.
    static std::unique_ptr<GameProcess> start(const Options& options);

    GameProcess(Started, std::int64_t process_id, void* native_handle) : pid(process_id), handle(native_handle) {}
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // The operating system's process id.
    std::int64_t id() const { return pid; }

    // Asks without waiting. False while the game runs; true with its exit
    // code once it has ended, and the same code on every later call. A game
    // ended by a signal reports minus the signal number.
    bool ended(int& exit_code);

private:
    std::int64_t pid = 0;
    [[maybe_unused]] void* handle = nullptr;  // the Windows process handle; unused on POSIX
    bool finished = false;
    int code = 0;
};

}  // namespace setup
