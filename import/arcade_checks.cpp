// Checks of the installed arcade images. They answer the interface thread
// (installed editions, Files page badges) and therefore never throw.
#include <exception>
#include <system_error>

#include "import/arcade.h"
#include "import/arcade_images.h"

namespace arcade {

namespace fs = std::filesystem;
using namespace detail;

bool detail::installed(const std::filesystem::path& folder, const std::array<std::string_view, 3>& digests) {
    // Without the supported release's digests nothing can be verified, so
    // nothing counts as installed: the game must never start on unchecked data.
    for (const std::string_view digest : digests) {
        if (!digest_matches(digest, digest)) return false;
    }
    for (const ImageRow& row : image_rows) {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(folder / row.name, error);
        if (error || size != row.size) return false;
    }
    return true;
}

bool installed(const std::filesystem::path& folder) { return detail::installed(folder, image_digests); }

bool verified(const std::filesystem::path& folder) {
    if (!installed(folder)) return false;
    try {
        for (std::size_t row = 0; row < image_rows.size(); ++row) {
            require_image(read_file(folder / image_rows[row].name, image_rows[row].size), row);
        }
    } catch (const std::exception&) {
        // Any failure (an image replaced or unreadable, even memory) means not verified.
        return false;
    }
    return true;
}

std::optional<std::vector<Stamp>> installed_stamp(const std::filesystem::path& folder) {
    std::vector<Stamp> stamps;
    for (const ImageRow& row : image_rows) {
        const std::optional<Stamp> stamp = disc::file_stamp(folder / row.name);
        if (!stamp || stamp->first != row.size) return std::nullopt;
        stamps.push_back(*stamp);
    }
    return stamps;
}

}  // namespace arcade
