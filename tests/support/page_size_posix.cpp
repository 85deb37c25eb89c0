/*
 * Asks sysconf for the page size and checks the signed answer before the cast, since -1 would turn
 * into a huge std::size_t.
 */
#include "support/page_size.h"

#include <unistd.h>

#include <stdexcept>

namespace testing_support {

std::size_t system_page_size() {
    const long size = ::sysconf(_SC_PAGESIZE);
    if (size <= 0) throw std::runtime_error("the system reports no page size");
    return static_cast<std::size_t>(size);
}

}  // namespace testing_support
