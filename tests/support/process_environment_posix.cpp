/*
 * Works on the C library's own environment, so std::getenv sees a change at once.
 */
#include "support/process_environment.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace testing_support {

void set_process_variable(const char* name, const char* value) {
    // The 1 lets setenv replace an existing value. An empty string leaves the variable set but
    // empty; null alone removes it.
    const int failed = value == nullptr ? unsetenv(name) : setenv(name, value, 1);
    if (failed != 0) throw std::runtime_error(std::string("cannot set the variable ") + name);
}

std::optional<std::string> process_variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    // Copied, because a later change of the variable may invalidate the pointer getenv gave.
    return std::string(value);
}

}  // namespace testing_support
