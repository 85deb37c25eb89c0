// The settings store on any file content and any edits: load, set, save and
// load again. The saved file must read back as the store holds it, and every
// line the edits did not replace must stand in the new file unchanged, in
// its order (the game's and the player's own lines are never lost).
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/preferences.h"
#include "fuzz_input.h"

namespace {

// Lines as the store reads them: split at LF, one CR before the LF dropped.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        std::size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') --stop;
        lines.push_back(text.substr(start, stop - start));
        start = end + 1;
    }
    return lines;
}

// Whether the store's save replaces this line: a key line of a section and
// key that were set.
bool replaced(const std::string& line, const std::string& section, const setup::Preferences::Sections& edits) {
    const std::string trimmed = setup::trim(line);
    const std::size_t equals = trimmed.find('=');
    const auto found = edits.find(section);
    if (equals == std::string::npos || found == edits.end()) return false;
    return found->second.count(setup::trim(trimmed.substr(0, equals))) > 0;
}

// Names the system writes: no blanks at the ends, nothing that starts a
// header or comment, no line break, no "=" in a key, no "]" in a section.
const char* const sections[] = {"game", "online", "display", "Game", "gamepad 0123456789abcdef0123456789ABCDEF"};
const char* const keys[] = {"volume", "board_name", "vsync", "Volume", "a", "arcade_difficulty"};

std::string value_from(std::string raw) {
    std::string value;
    for (const char c : raw) {
        if (c != '\n' && c != '\r') value += c;
    }
    return setup::trim(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const int edits = input.byte() % 6;
    setup::Preferences::Sections wanted;
    std::vector<std::array<std::string, 3>> sets;
    for (int i = 0; i < edits; ++i) {
        const std::string section = sections[input.byte() % std::size(sections)];
        const std::string key = keys[input.byte() % std::size(keys)];
        sets.push_back({section, key, value_from(input.until('\x01'))});
    }
    const std::string content = input.rest();

    const std::filesystem::path folder = fuzz::fresh_folder();
    const std::filesystem::path file = folder / "settings.ini";
    fuzz::write_bytes(file, content);

    setup::Preferences store(file);
    for (const auto& [section, key, value] : sets) {
        store.set(section, key, value);
        wanted[section][key] = value;
    }
    const setup::Preferences::Sections pending = store.pending;
    store.save();
    FUZZ_CHECK(store.pending.empty());

    // Read back exactly as the store holds it.
    const setup::Preferences reloaded(file);
    FUZZ_CHECK(reloaded.values == store.values);
    for (const auto& [section, keys_set] : wanted) {
        for (const auto& [key, value] : keys_set) FUZZ_CHECK(reloaded.get(section, key, "\x01") == value);
    }

    // Every line not replaced is there, byte for byte and in order.
    std::ifstream in(file, std::ios::binary);
    const std::string saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    FUZZ_CHECK(saved.empty() || saved.back() == '\n');
    // Each line as written, ended by its LF: a line that ends in a CR of its
    // own keeps it, though a reader then takes it for part of a CR LF.
    std::vector<std::string> after;
    for (std::size_t start = 0; start < saved.size();) {
        const std::size_t end = saved.find('\n', start);
        after.push_back(saved.substr(start, end - start));
        start = end + 1;
    }
    std::size_t next = 0;
    std::string section;
    for (const std::string& line : lines_of(content)) {
        if (auto header = setup::section_header(setup::trim(line))) section = *header;
        if (replaced(line, section, pending)) continue;
        while (next < after.size() && after[next] != line) ++next;
        FUZZ_CHECK(next < after.size());
        ++next;
    }

    // Nothing but the file itself stays behind.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) FUZZ_CHECK(entry.path() == file);
    return 0;
}
