// Process liveness on POSIX systems, from /proc: kill(pid, 0) also succeeds
// for a zombie, which in a container may wait long for a reaper.
#include "support/scratch_child.h"

#include <fstream>
#include <string>

namespace testing_support {

bool process_running(std::uint64_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!stat || !std::getline(stat, line)) return false;
    // "pid (name) S ...": the state follows the last parenthesis.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size()) return false;
    const char state = line[close + 2];
    return state != 'Z' && state != 'X';
}

}  // namespace testing_support
