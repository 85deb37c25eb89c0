/*
 * Starts a small test program through start_curl and checks its output, its input and the code
 * that curl_exit_code gives before and after it ends. The argument lists tell the child what to
 * do, such as print, sleep or exit with a code, and each ends in a null pointer.
 */
#include "base/process.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

using Process = setup::ChildProcess;

// Asks without blocking, up to 500 times with 10 ms between, so a child that hangs fails the test
// after about five seconds instead of stalling the run.
bool wait_for_end(SDL_Process* p) {
    for (int i = 0; i < 500; ++i) {
        if (SDL_WaitProcess(p, false, nullptr)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(ChildProcess, PipedOutputAndExitCodeComeBack) {
    const char* args[] = {VOSCA_TEST_CHILD, "out", "hello\nworld", "exit", "3", nullptr};
    Process p(setup::start_curl(args, true));
    ASSERT_TRUE(p);
    size_t size = 0;
    int code = -2;
    // Reading to the end is how the network client learns the end.
    char* out = static_cast<char*>(SDL_ReadProcess(p.get(), &size, &code));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::string(out, size), "hello\nworld");
    // The buffer from SDL_ReadProcess belongs to the caller.
    SDL_free(out);
    EXPECT_EQ(setup::curl_exit_code(p.get()), 3);
    EXPECT_EQ(setup::curl_exit_code(p.get()), 3) << "a second read gives the same code";
}

TEST(ChildProcess, SuccessIsZeroAndOutputIsDiscardedWithoutPipe) {
    const char* args[] = {VOSCA_TEST_CHILD, "out", "discarded", nullptr};
    Process p(setup::start_curl(args, false));
    ASSERT_TRUE(p);
    EXPECT_EQ(SDL_GetProcessOutput(p.get()), nullptr);
    ASSERT_TRUE(wait_for_end(p.get()));
    EXPECT_EQ(setup::curl_exit_code(p.get()), 0);
}

TEST(ChildProcess, StandardInputIsNull) {
    // The child reads its input to the end: a terminal or inherited pipe would hang it.
    const char* args[] = {VOSCA_TEST_CHILD, "stdin", nullptr};
    Process p(setup::start_curl(args, true));
    ASSERT_TRUE(p);
    ASSERT_TRUE(wait_for_end(p.get()));
    EXPECT_EQ(setup::curl_exit_code(p.get()), 0);
}

TEST(ChildProcess, MissingProgramStartsNothing) {
    const char* args[] = {"/nonexistent/curl", "--version", nullptr};
    Process p(setup::start_curl(args, false));
    // A program that cannot be started shows at once as an empty handle, not later as an exit
    // code.
    EXPECT_FALSE(p);
}

TEST(ChildProcess, RunningProcessGivesMinusOneThenItsCode) {
    const char* args[] = {VOSCA_TEST_CHILD, "sleep", "300", "exit", "7", nullptr};
    Process p(setup::start_curl(args, false));
    ASSERT_TRUE(p);
    // Must be asked while the child is still in its 300 ms sleep.
    EXPECT_EQ(setup::curl_exit_code(p.get()), -1);
    ASSERT_TRUE(wait_for_end(p.get()));
    EXPECT_EQ(setup::curl_exit_code(p.get()), 7);
}

}  // namespace
