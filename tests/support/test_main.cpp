// The main of every test program: the environment tests rely on, set before
// SDL first reads it (SDL takes a snapshot and children inherit it). A value
// already set from outside wins, so a test can be run against a real display.
#include <gtest/gtest.h>

#include "support/process_environment.h"

namespace {

void set_default(const char* name, const char* value) {
    if (!testing_support::process_variable(name)) testing_support::set_process_variable(name, value);
}

}  // namespace

int main(int argc, char** argv) {
    testing_support::set_process_variable("ZIZEVEZEVUDOZA", "1");
    set_default("SDL_VIDEO_DRIVER", "offscreen");
    set_default("SDL_RENDER_DRIVER", "software");
    set_default("SDL_AUDIO_DRIVER", "dummy");
    // Tests start and quit SDL once per case, and each quit unloads XInput.
    // Wine's XInput polls from a thread of its own that can still be running
    // when its library is unloaded, and then faults in the unloaded code
    // (under load, in a random test). The tests drive SDL's virtual pads, so
    // they need no XInput; the launcher quits SDL only as the process ends.
    set_default("SDL_XINPUT_ENABLED", "0");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
