// The game's child process: working directory, arguments, environment,
// standard streams and exit codes, with small shell programs.
#include "shell/game_process.h"

#include <SDL3/SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace {

using testing_support::read_file;
using testing_support::TempDir;

// Runs small shell programs through setup::GameProcess and checks what the child sees and how its
// end is reported. Several tests go through run, which builds the argument array, points standard
// error at a log file, polls until the child ends and returns its exit code; the test then
// compares the log's text. The scripts report on standard error because that is the stream the
// options send to a file. Tests of signals and refused starts call start directly, since they need
// the process object or its absence.
struct IoClose {
    void operator()(SDL_IOStream* stream) const { SDL_CloseIO(stream); }
};

// Polls every 5 ms until ended fills in code. After 30 seconds it gives up with false, so a hung
// child fails the test instead of blocking it.
bool wait_for_end(setup::GameProcess& process, int& code) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!process.ended(code)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Runs a shell script in `folder` with its standard error in `log`; the exit code.
int run(const std::string& script, const std::filesystem::path& folder, const std::filesystem::path& log,
        std::vector<std::string> extra = {}, SDL_Environment* environment = nullptr) {
    // The word after the script becomes $0, so "sh" fills that place and extra begins at $1, where
    // "$@" starts. The array borrows its pointers from script and extra, which must outlive the
    // start.
    std::vector<const char*> args = {"/bin/sh", "-c", script.c_str(), "sh"};
    for (const auto& arg : extra) args.push_back(arg.c_str());
    args.push_back(nullptr);
    const std::unique_ptr<SDL_IOStream, IoClose> stream(SDL_IOFromFile(log.c_str(), "wb"));
    setup::GameProcess::Options options;
    options.args = args.data();
    options.working_directory = folder.string();
    options.environment = environment;
    options.standard_error = stream.get();
    auto process = setup::GameProcess::start(options);
    // Neither -1000 nor the -2000 below can be an exit code (0 to 255) or a negated signal number,
    // so they stay distinct from a real end.
    if (!process) return -1000;
    int code = -2000;
    EXPECT_TRUE(wait_for_end(*process, code));
    return code;
}

TEST(GameProcess, RunsInItsFolderWithItsArgumentsAndItsErrorsInTheLog) {
    TempDir dir;
    const auto folder = dir / "Données du jeu";
    std::filesystem::create_directories(folder);
    const auto log = dir / "last-game.log";
    // The brackets make the empty argument visible as [] in the log.
    const int code = run("pwd >&2; for a in \"$@\"; do printf '[%s]\\n' \"$a\" >&2; done; exit 7", folder, log,
                         {"two words", "", "quote\"d", "ünï"});
    EXPECT_EQ(code, 7);
    EXPECT_EQ(read_file(log), folder.string() + "\n[two words]\n[]\n[quote\"d]\n[ünï]\n");
}

TEST(GameProcess, TheExitCodeStaysAndASignalEndIsNegative) {
    TempDir dir;
    // $$ is the shell's own process id, so the shell ends itself by signal 9.
    const char* args[] = {"/bin/sh", "-c", "kill -9 $$", nullptr};
    setup::GameProcess::Options options;
    options.args = args;
    options.working_directory = dir.path().string();
    auto process = setup::GameProcess::start(options);
    ASSERT_TRUE(process);
    EXPECT_GT(process->id(), 0);
    int code = 0;
    ASSERT_TRUE(wait_for_end(*process, code));
    EXPECT_EQ(code, -9);
    int again = 0;
    EXPECT_TRUE(process->ended(again));
    EXPECT_EQ(again, -9) << "asking again gives the same end";
}

TEST(GameProcess, NothingStartsWithoutItsFolderOrWithARelativeProgram) {
    TempDir dir;
    const char* absolute[] = {"/bin/true", nullptr};
    setup::GameProcess::Options options;
    options.args = absolute;
    options.working_directory = (dir / "missing").string();
    EXPECT_FALSE(setup::GameProcess::start(options)) << "a game must not run outside the data folder";

    // A bare name would be searched on PATH, which may name anything.
    const char* bare[] = {"true", nullptr};
    options.args = bare;
    options.working_directory = dir.path().string();
    EXPECT_FALSE(setup::GameProcess::start(options));
}

TEST(GameProcess, TheGivenEnvironmentIsTheWholeEnvironment) {
    TempDir dir;
    setenv("VOSCA_PROCESS_TEST", "launcher", 1);
    // False creates an empty environment instead of a copy of this process's variables.
    SDL_Environment* environment = SDL_CreateEnvironment(false);
    ASSERT_NE(environment, nullptr);
    SDL_SetEnvironmentVariable(environment, "ONLY_THIS", "value with spaces", true);
    const auto log = dir / "log";
    EXPECT_EQ(
        run("printf '%s|%s' \"$ONLY_THIS\" \"${VOSCA_PROCESS_TEST-unset}\" >&2", dir.path(), log, {}, environment), 0);
    EXPECT_EQ(read_file(log), "value with spaces|unset");
    SDL_DestroyEnvironment(environment);

    // Opening the same log with "wb" empties it first, so only this run's text is compared.
    EXPECT_EQ(run("printf '%s' \"$VOSCA_PROCESS_TEST\" >&2", dir.path(), log), 0);
    EXPECT_EQ(read_file(log), "launcher") << "without one, the launcher's own environment";
    unsetenv("VOSCA_PROCESS_TEST");
}

TEST(GameProcess, InputIsEmptyAndTheLaunchersDescriptorsStayBehind) {
    TempDir dir;
    // A descriptor the launcher holds open without close-on-exec.
    const int stray = open(dir.path().c_str(), O_RDONLY);
    // Numbers 0 to 2 are the standard streams, which the child has open anyway.
    ASSERT_GE(stray, 3);
    const auto log = dir / "log";
    // cat ends at once on an empty input; an inherited terminal or pipe would hang it.
    EXPECT_EQ(
        run("cat; if [ -e /proc/self/fd/" + std::to_string(stray) + " ]; then echo open >&2; fi", dir.path(), log), 0);
    EXPECT_EQ(read_file(log), "");
    close(stray);
}

}  // namespace
