#include "base/whole_file.h"

#include <array>
#include <fstream>
#include <system_error>

namespace setup {

WholeFile read_whole_file(const std::filesystem::path& path, std::uint64_t limit) {
    namespace fs = std::filesystem;
    WholeFile file;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) {
        file.outcome = WholeFile::Outcome::missing;
        return file;
    }
    if (error) return file;
    if (status.type() != fs::file_type::regular) {
        file.outcome = WholeFile::Outcome::not_a_file;
        return file;
    }
    // The size refuses a large file before anything is allocated; the count
    // below catches one that grew since.
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) return file;
    if (size > limit) {
        file.outcome = WholeFile::Outcome::too_large;
        return file;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return file;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    std::array<char, 16384> buffer;
    while (in) {
        // Never more than one byte past the limit, which is enough to see it.
        const std::uint64_t room = limit - bytes.size();
        const std::size_t want = room < buffer.size() ? static_cast<std::size_t>(room) + 1 : buffer.size();
        in.read(buffer.data(), static_cast<std::streamsize>(want));
        bytes.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > limit) {
            file.outcome = WholeFile::Outcome::too_large;
            return file;
        }
    }
    if (in.bad()) {
        file.outcome = WholeFile::Outcome::cannot_read;
        return file;
    }
    file.outcome = WholeFile::Outcome::read;
    file.bytes = std::move(bytes);
    return file;
}

}  // namespace setup
