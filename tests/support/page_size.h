#pragma once
// The memory page size as the operating system reports it, for tests that
// check an alignment against the system rather than against the launcher's
// own constant for it.
#include <cstddef>

namespace testing_support {

// sysconf(_SC_PAGESIZE) on POSIX, GetSystemInfo's page size on Windows.
// Throws std::runtime_error when the system gives no answer.
std::size_t system_page_size();

}  // namespace testing_support
