#pragma once
// Waiting for a started game (or any GameProcess) to end, with a deadline so
// that a child that hangs fails its test instead of stalling the run.
#include "base/game_process.h"

namespace testing_support {

// Polls until the process has ended and sets `code` to its exit code; false
// when it still runs after 30 seconds.
bool wait_for_exit(setup::GameProcess& process, int& code);

}  // namespace testing_support
