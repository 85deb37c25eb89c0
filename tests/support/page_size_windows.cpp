/*
 * Reads the page size through GetSystemInfo, which returns no status: the structure starts zeroed
 * so that an unfilled size shows as 0.
 */
#include "support/page_size.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdexcept>

namespace testing_support {

std::size_t system_page_size() {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    if (info.dwPageSize == 0) throw std::runtime_error("the system reports no page size");
    return info.dwPageSize;
}

}  // namespace testing_support
