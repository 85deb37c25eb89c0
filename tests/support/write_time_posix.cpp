/*
 * Runs a change to a file and then puts the file's earlier last-write time back through
 * std::filesystem.
 */
#include "support/write_time.h"

#include <stdexcept>

namespace testing_support {

void keeping_write_time(const std::filesystem::path& file, const std::function<void()>& change) {
    // Nanoseconds both ways here (stat and utimensat).
    const auto time = std::filesystem::last_write_time(file);
    // If this throws, the file keeps its new time.
    change();
    std::error_code error;
    std::filesystem::last_write_time(file, time, error);
    if (error) throw std::runtime_error("cannot set the write time of " + file.string());
}

}  // namespace testing_support
