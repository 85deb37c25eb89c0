/*
 * Carries UTF-8 between char strings and paths by copying the bytes through std::u8string, whose
 * char8_t type makes std::filesystem::path treat them as UTF-8.
 */
#include "base/utf8_text.h"

namespace setup {

std::string utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::filesystem::path utf8_path(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string lower_ascii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace setup
