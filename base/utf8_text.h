#pragma once
// Paths as UTF-8 text and back, and ASCII case folding of file names.
//
// The player's messages, the game's command line, SDL and ImGui all take
// UTF-8, while std::filesystem::path keeps the system's own encoding (UTF-16
// on Windows): every crossing goes through these, so no caller converts by
// the narrow encoding of the machine's locale.
#include <filesystem>
#include <string>
#include <string_view>

namespace setup {

// The path's text in UTF-8.
std::string utf8(const std::filesystem::path& path);

// The path named by UTF-8 text (a dropped or chosen file, a folder SDL gave).
std::filesystem::path utf8_path(std::string_view text);

// Lower-cases ASCII capitals only; other bytes, UTF-8 included, stay as they
// are, so a name never changes length or breaks a multi-byte character.
std::string lower_ascii(std::string text);

}  // namespace setup
