/*
 * Gives paths as plain UTF-8 and reports host programs as attached in every case.
 */
#include "support/host_program.h"

namespace testing_support {

std::string host_path(const std::filesystem::path& path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

bool host_programs_attached() { return true; }

}  // namespace testing_support
