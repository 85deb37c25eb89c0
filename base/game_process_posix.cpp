#include "base/game_process.h"

#include <SDL3/SDL.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace setup {

namespace {

// posix_spawn's two records, released on every way out.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    bool actions_ready = false;
    bool attributes_ready = false;

    SpawnSetup() {
        actions_ready = posix_spawn_file_actions_init(&actions) == 0;
        attributes_ready = posix_spawnattr_init(&attributes) == 0;
    }
    ~SpawnSetup() {
        if (actions_ready) posix_spawn_file_actions_destroy(&actions);
        if (attributes_ready) posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

struct SdlFree {
    void operator()(char** block) const { SDL_free(block); }
};

}  // namespace

std::unique_ptr<GameProcess> GameProcess::start(const Options& options) {
    // A bare name would be looked up on PATH; the game is always named by its full path.
    if (options.args == nullptr || options.args[0] == nullptr || options.args[0][0] != '/') return nullptr;

    std::unique_ptr<char*, SdlFree> variables;
    if (options.environment != nullptr) {
        variables.reset(SDL_GetEnvironmentVariables(options.environment));
        if (!variables) return nullptr;
    }

    SpawnSetup spawn;
    if (!spawn.actions_ready || !spawn.attributes_ready) return nullptr;
    auto* actions = &spawn.actions;

    if (posix_spawn_file_actions_addopen(actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) != 0) return nullptr;
    if (options.standard_error != nullptr) {
        const auto fd = SDL_GetNumberProperty(SDL_GetIOProperties(options.standard_error),
                                              SDL_PROP_IOSTREAM_FILE_DESCRIPTOR_NUMBER, -1);
        if (fd >= 0 && posix_spawn_file_actions_adddup2(actions, static_cast<int>(fd), STDERR_FILENO) != 0) {
            return nullptr;
        }
    }
    // The launcher's own descriptors (its log stream, curl pipes of running
    // tasks) must not stay open in the game for its whole run.
    if (posix_spawn_file_actions_addclosefrom_np(actions, STDERR_FILENO + 1) != 0) return nullptr;
    if (posix_spawn_file_actions_addchdir_np(actions, options.working_directory.c_str()) != 0) return nullptr;

    // SDL ignores SIGPIPE in the launcher; an ignored signal would stay
    // ignored in the game, so the game gets the default back.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigset_t mask;
    sigemptyset(&mask);
    if (posix_spawnattr_setsigdefault(&spawn.attributes, &defaults) != 0 ||
        posix_spawnattr_setsigmask(&spawn.attributes, &mask) != 0 ||
        posix_spawnattr_setflags(&spawn.attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK) != 0) {
        return nullptr;
    }

    pid_t child = 0;
    // glibc reports a failed chdir or exec in the child as the call's result,
    // so a game that cannot start never counts as started.
    if (posix_spawn(&child, options.args[0], actions, &spawn.attributes, const_cast<char* const*>(options.args),
                    variables ? variables.get() : environ) != 0) {
        return nullptr;
    }
    return std::make_unique<GameProcess>(Started{}, child, nullptr);
}

GameProcess::~GameProcess() {
    // Nothing to release: the game keeps running, and the system reaps it
    // once the launcher has ended.
}

bool GameProcess::ended(int& exit_code) {
    if (!finished) {
        int status = 0;
        pid_t answer = 0;
        do {
            answer = waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
        } while (answer < 0 && errno == EINTR);
        if (answer == 0) return false;
        finished = true;
        if (answer < 0) {
            // Reaped elsewhere: the end is certain, its code is not.
            code = -255;
        } else if (WIFEXITED(status)) {
            code = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            code = -WTERMSIG(status);
        } else {
            code = -255;
        }
    }
    exit_code = code;
    return true;
}

}  // namespace setup
