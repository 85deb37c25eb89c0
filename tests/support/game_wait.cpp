/*
 * Asks every 5 milliseconds whether the process has ended, timing the limit on a steady clock that
 * changes to the system time cannot move.
 */
#include "support/game_wait.h"

#include <chrono>
#include <thread>

namespace testing_support {

bool wait_for_exit(setup::GameProcess& process, int& code) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!process.ended(code)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace testing_support
