// Process liveness on Windows: a process that ended signals its handle.
#include "support/scratch_child.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace testing_support {

bool process_running(std::uint64_t pid) {
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) return false;
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

}  // namespace testing_support
