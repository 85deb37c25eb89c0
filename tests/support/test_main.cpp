// The main of every test program: the environment tests rely on, set before
// SDL first reads it (SDL takes a snapshot and children inherit it). A value
// already set from outside wins, so a test can be run against a real display.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("ZIZEVEZEVUDOZA", "1", 1);
    setenv("SDL_VIDEO_DRIVER", "offscreen", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIO_DRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
