// The game's child process on POSIX: the end by a signal, and descriptors the
// launcher holds that must not reach the game.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "base/game_process.h"
#include "support/game_wait.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;
using testing_support::wait_for_exit;

int run_shell(const char* script, const std::filesystem::path& folder) {
    const char* args[] = {"/bin/sh", "-c", script, nullptr};
    setup::GameProcess::Options options;
    options.args = args;
    options.working_directory = folder.string();
    auto process = setup::GameProcess::start(options);
    if (!process) return -1000;
    EXPECT_GT(process->id(), 0);
    int code = -2000;
    EXPECT_TRUE(wait_for_exit(*process, code));
    int again = -3000;
    EXPECT_TRUE(process->ended(again));
    EXPECT_EQ(again, code) << "asking again gives the same end";
    return code;
}

TEST(GameProcessPosix, ASignalEndIsNegative) {
    TempDir dir;
    EXPECT_EQ(run_shell("kill -9 $$", dir.path()), -9);
}

TEST(GameProcessPosix, TheLaunchersDescriptorsStayBehind) {
    TempDir dir;
    // A descriptor the launcher holds open without close-on-exec.
    const int stray = open(dir.path().c_str(), O_RDONLY);
    ASSERT_GE(stray, 3);
    const std::string script = "[ -e /proc/self/fd/" + std::to_string(stray) + " ] && exit 9; exit 0";
    EXPECT_EQ(run_shell(script.c_str(), dir.path()), 0);
    close(stray);
}

}  // namespace
