// The file stamp on POSIX: stat's size and its write time in nanoseconds.
#include "import/file_stamp.h"

#include <chrono>
#include <system_error>

namespace disc {

std::optional<FileStamp> file_stamp(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    // The error_code overloads report failures here instead of throwing, and each result is
    // checked before the next query, so a file deleted between two of them still gives an empty
    // stamp.
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::is_regular_file(status)) return std::nullopt;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) return std::nullopt;
    const fs::file_time_type time = fs::last_write_time(path, error);
    if (error) return std::nullopt;
    // The count starts at the file clock's own epoch, which need not be 1970, so it can be
    // negative.
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    return FileStamp{static_cast<std::uint64_t>(size), static_cast<std::int64_t>(nanoseconds)};
}

}  // namespace disc
