// Stand-ins for the PlayStation disc reader and the extra-ship import, which
// land with the PlayStation importer and replace this file. The name rule of
// `recognizes` is already the real one; a ".cue" or ".bin" needs the reader
// to look inside, so until then it is not recognised.
#include <stdexcept>
#include <string>

#include "import/ps_disc.h"

namespace ps_disc {

bool recognizes(const std::filesystem::path& path) {
    try {
        const std::u8string extension = path.extension().u8string();
        if (extension.size() != 4 || extension[0] != u8'.') return false;
        std::string lower;
        for (const char8_t c : extension.substr(1)) lower += static_cast<char>(c >= u8'A' && c <= u8'Z' ? c + 32 : c);
        return lower == "iso";
    } catch (...) {
        return false;
    }
}

void import(const std::filesystem::path&, const std::filesystem::path&, disc::Progress&) {
    throw std::runtime_error("The PlayStation disc import is not available in this build.");
}

}  // namespace ps_disc
