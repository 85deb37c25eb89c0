// What the extra ship's Saturn start reads and writes around the installed
// disc: the installed "game.cue" turned into the image's sheet, the patch
// line of "tables.txt" as the launch reads it back, and "inputs.txt" as the
// up-to-date test reads it. The sheet keeps one line for each line read,
// each changed only by the three rewrites; the patch line reads back whole
// and gives back the shot patterns and the web ship; the real sheet ends up
// with no word of the raw data track; and the set is current only when
// "inputs.txt" holds exactly the stamps.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "import/saturn_imra.h"
#include "import/saturn_tracks.h"
#include "launch/game_launch.h"

namespace {

namespace fs = std::filesystem;

// Both files are written in text mode for the game, with CR LF line ends on
// Windows: read back in text mode, they are the same text on every system.
std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lines as std::getline gives them: split at LF, an unended last line kept.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::optional<std::string> unhex(const std::string& text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int value = 0;
        for (std::size_t j = i; j < i + 2; ++j) {
            const char c = text[j];
            if (c >= '0' && c <= '9') {
                value = value * 16 + (c - '0');
            } else if (c >= 'a' && c <= 'f') {
                value = value * 16 + (c - 'a' + 10);
            } else {
                return std::nullopt;
            }
        }
        bytes += static_cast<char>(value);
    }
    return bytes;
}

// The text after `marker` up to the next "," (or the end).
std::string field(const std::string& line, const std::string& marker) {
    const std::size_t at = line.find(marker);
    if (at == std::string::npos) return "\x01";
    const std::size_t start = at + marker.size();
    const std::size_t end = line.find(',', start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The sheet's rewrite, one line: each output line must come from its input
// line by one of the three rewrites or none.
bool rewritten_from(const std::string& out, const std::string& in) {
    if (out == in) return true;
#ifdef _WIN32
    // Windows reads the installed sheet in text mode too, which takes the CR
    // of a CR LF line end off before the line is rewritten.
    if (in.ends_with('\r') && rewritten_from(out, in.substr(0, in.size() - 1))) return true;
#endif
    if (out == "FILE \"imra.iso\" BINARY") return in == "FILE \"track01.bin\" BINARY";
    if (out == "  TRACK 01 MODE1/2048") return in == "  TRACK 01 MODE1/2352";
    const std::string moved = "FILE \"../disc/";
    return out.starts_with(moved) && in.starts_with("FILE \"track") && in == "FILE \"" + out.substr(moved.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::uint8_t flags = input.byte();
    const std::uint8_t image_size = input.byte();
    std::array<char, 32> shots{};
    for (char& c : shots) c = static_cast<char>(input.byte());
    const std::string web_text = input.until('\x01');
    const std::vector<char> web(web_text.begin(), web_text.end());
    const std::string stamps = input.until('\x01');
    const std::string inputs = (flags & 2) != 0 ? stamps : input.until('\x01');
    // The installed sheet: the disc's own, or any text.
    const bool real_sheet = (flags & 1) != 0;
    const std::string cue = real_sheet ? disc::detail::cue_text() : input.rest();

    const fs::path root = fuzz::fresh_folder();
    const fs::path staging = root / "saturn-imra" / "1";
    fs::create_directories(root / "disc");
    fs::create_directories(staging);
    fuzz::write_bytes(root / "disc" / "game.cue", cue);
    imra::detail::write_layout(root, staging, shots, web);

    // The patch line, as the launch reads it.
    const std::string tables = read_text(staging / "tables.txt");
    FUZZ_CHECK(!tables.empty() && tables.back() == '\n' && tables.find('\n') == tables.size() - 1);
    const std::string cheat = setup::first_line(staging / "tables.txt");
    FUZZ_CHECK(cheat + "\n" == tables);
    FUZZ_CHECK(unhex(field(cheat, "ZEP:06073C6C=")) == std::string(shots.data(), shots.size()));
    FUZZ_CHECK(unhex(field(cheat, "ZEP:41001000=")) == web_text);

    // The sheet: line for line.
    const std::string sheet = read_text(staging / "game.cue");
    FUZZ_CHECK(sheet.empty() || sheet.back() == '\n');
    const std::vector<std::string> before = lines_of(cue);
    const std::vector<std::string> after = lines_of(sheet);
    FUZZ_CHECK(before.size() == after.size());
    for (std::size_t i = 0; i < after.size(); ++i) FUZZ_CHECK(rewritten_from(after[i], before[i]));
    if (real_sheet) {
        FUZZ_CHECK(sheet.find("track01.bin") == std::string::npos);
        FUZZ_CHECK(sheet.find("FILE \"imra.iso\" BINARY\n  TRACK 01 MODE1/2048\n") != std::string::npos);
    }

    // The up-to-date test: an image of the size, both files written, and
    // "inputs.txt" holding the stamps byte for byte.
    fuzz::write_bytes(staging / "imra.iso", std::string(image_size, '\0'));
    fuzz::write_bytes(staging / "inputs.txt", inputs);
    const bool current = imra::detail::up_to_date(staging, image_size, stamps);
    FUZZ_CHECK(current == (inputs == stamps && !sheet.empty()));
    FUZZ_CHECK(!imra::detail::up_to_date(staging, image_size + 1u, stamps));
    return 0;
}
