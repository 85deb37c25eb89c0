// The game's child process: working directory, arguments, environment,
// standard streams and exit codes, with the tests' child program.
#include "base/game_process.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/game_wait.h"
#include "support/process_environment.h"
#include "support/temp_dir.h"

namespace {

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::utf8;
using testing_support::wait_for_exit;

struct IoClose {
    void operator()(SDL_IOStream* stream) const { SDL_CloseIO(stream); }
};

// Runs the child program with `commands` in `folder` with its standard error
// in `log`; the exit code.
int run(const std::vector<std::string>& commands, const std::filesystem::path& folder, const std::filesystem::path& log,
        SDL_Environment* environment = nullptr) {
    std::vector<const char*> args = {VOSCA_TEST_CHILD};
    for (const auto& arg : commands) args.push_back(arg.c_str());
    args.push_back(nullptr);
    const std::unique_ptr<SDL_IOStream, IoClose> stream(SDL_IOFromFile(utf8(log).c_str(), "wb"));
    setup::GameProcess::Options options;
    options.args = args.data();
    options.working_directory = utf8(folder);
    options.environment = environment;
    options.standard_error = stream.get();
    auto process = setup::GameProcess::start(options);
    if (!process) return -1000;
    int code = -2000;
    EXPECT_TRUE(wait_for_exit(*process, code));
    return code;
}

TEST(GameProcess, RunsInItsFolderWithItsArgumentsAndItsErrorsInTheLog) {
    TempDir dir;
    const auto folder = dir / "Données du jeu";
    std::filesystem::create_directories(folder);
    const auto log = dir / "last-game.log";
    EXPECT_EQ(run({"cwd", "exit", "7"}, folder, log), 7);
    EXPECT_EQ(read_file(log), utf8(folder) + "\n");

    // Each argument arrives as it was given: the cases a Windows command line
    // must quote (spaces, tabs, quotes, backslashes before a quote or at the
    // end, nothing at all) and characters outside the ANSI code page.
    const std::vector<std::string> arguments = {
        "two words",       "",         "quote\"d", "ünï",  "tab\there",       "trailing\\",
        "C:\\Game Data\\", "\\\"",     "a\\\\b",   "\"\"", "back\\\\\"slash", "%PATH%",
        "'single'",        "ゲーム 🚀", " "};
    std::vector<std::string> commands = {"args"};
    std::string expected;
    for (const auto& argument : arguments) {
        commands.push_back(argument);
        expected += "[" + argument + "]\n";
    }
    EXPECT_EQ(run(commands, folder, log), 0);
    EXPECT_EQ(read_file(log), expected);
}

TEST(GameProcess, NothingStartsWithoutItsFolderOrWithARelativeProgram) {
    TempDir dir;
    const char* absolute[] = {VOSCA_TEST_CHILD, nullptr};
    setup::GameProcess::Options options;
    options.args = absolute;
    options.working_directory = utf8(dir / "missing");
    EXPECT_FALSE(setup::GameProcess::start(options)) << "a game must not run outside the data folder";

    // A bare name would be searched on PATH, which may name anything.
    const char* bare[] = {"true", nullptr};
    options.args = bare;
    options.working_directory = utf8(dir.path());
    EXPECT_FALSE(setup::GameProcess::start(options));
}

TEST(GameProcess, TheGivenEnvironmentIsTheWholeEnvironment) {
    TempDir dir;
    testing_support::set_process_variable("VOSCA_PROCESS_TEST", "launcher");
    SDL_Environment* environment = SDL_CreateEnvironment(false);
    ASSERT_NE(environment, nullptr);
    SDL_SetEnvironmentVariable(environment, "ONLY_THIS", "value with spaces", true);
    SDL_SetEnvironmentVariable(environment, "b_second", "a=b=c", true);
    SDL_SetEnvironmentVariable(environment, "A_FIRST", "ゲーム \"quoted\" \\", true);
    const auto log = dir / "log";
    EXPECT_EQ(run({"env", "ONLY_THIS", "env", "b_second", "env", "A_FIRST", "env", "VOSCA_PROCESS_TEST"}, dir.path(),
                  log, environment),
              0);
    EXPECT_EQ(read_file(log),
              "ONLY_THIS=value with spaces\nb_second=a=b=c\nA_FIRST=ゲーム \"quoted\" \\\nVOSCA_PROCESS_TEST unset\n");
    SDL_DestroyEnvironment(environment);

    EXPECT_EQ(run({"env", "VOSCA_PROCESS_TEST"}, dir.path(), log), 0);
    EXPECT_EQ(read_file(log), "VOSCA_PROCESS_TEST=launcher\n") << "without one, the launcher's own environment";
    testing_support::set_process_variable("VOSCA_PROCESS_TEST", nullptr);
}

TEST(GameProcess, InputIsEmpty) {
    TempDir dir;
    const auto log = dir / "log";
    // The child reads its input to the end: an inherited terminal or pipe would hang it.
    EXPECT_EQ(run({"stdin"}, dir.path(), log), 0);
    EXPECT_EQ(read_file(log), "stdin 0\n");
}

}  // namespace
