/*
 * Checks that the curl path stays the same after PATH and SystemRoot in SDL's environment point to
 * other folders.
 */
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "base/process.h"

namespace {

TEST(ChildProcess, SystemCurlIsAFixedAbsolutePathNotTakenFromTheEnvironment) {
    SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "PATH", "/nonexistent", true);
    SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "SystemRoot", "/elsewhere", true);
    EXPECT_EQ(setup::system_curl(), "/usr/bin/curl");
}

}  // namespace
