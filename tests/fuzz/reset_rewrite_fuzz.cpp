// The settings reset's rewrite of a player's "settings.ini" and
// "launcher.ini", any bytes. A second rewrite changes nothing; the player's
// lines stand in the new text in their order, byte for byte, and all that
// is gone is key lines; all that is new is the reset's own headers and
// default lines (and the ending given to an unended last line); and the
// store reads every value it read before, but for keys the reset dropped
// everywhere, plus the three defaults.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "base/preferences.h"
#include "base/settings_reset.h"

namespace {

// Lines with their LF; the last one may have none.
std::vector<std::string> raw_lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        const std::size_t stop = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, stop - start));
        start = stop;
    }
    return lines;
}

bool key_line(const std::string& raw) {
    const std::string line = setup::trim(raw);
    if (line.empty() || line[0] == ';' || line[0] == '#' || setup::section_header(line)) return false;
    const std::size_t equals = line.find('=');
    return equals != std::string::npos && !setup::trim(line.substr(0, equals)).empty();
}

setup::Preferences::Sections read_back(const std::string& text) {
    const std::filesystem::path file = fuzz::fresh_folder() / "settings.ini";
    fuzz::write_bytes(file, text);
    return setup::Preferences(file).values;
}

void check(const std::string& content, bool launcher) {
    const std::string text = setup::reset_detail::without_overrides(content, launcher);
    FUZZ_CHECK(setup::reset_detail::without_overrides(text, launcher) == text);

    const bool crlf = text.find("\r\n") != std::string::npos;
    const std::string eol = crlf ? "\r\n" : "\n";
    std::set<std::string> own;
    if (!launcher) {
        for (const char* line :
             {"[game]", "[audio]", "arcade_difficulty = 4", "saturn_difficulty = 5", "volume = 85"}) {
            own.insert(line + eol);
        }
    }

    // The player's lines in order, with nothing between them but the
    // reset's own lines: a line of the player's that is not next is gone,
    // and must be a key line.
    const std::vector<std::string> before = raw_lines(content);
    const std::vector<std::string> after = raw_lines(text);
    // An unended last line gets an ending: "\n" after a lone CR, else the
    // new text's own.
    const auto same = [&](const std::string& out, const std::string& line) {
        if (out == line) return true;
        if (line.back() == '\n') return false;
        return out == line + eol || (line.back() == '\r' && crlf && out == line + "\n");
    };
    std::size_t next = 0;
    for (const std::string& line : before) {
        std::size_t at = next;
        while (at < after.size() && own.count(after[at]) > 0 && !same(after[at], line)) ++at;
        if (at < after.size() && same(after[at], line)) {
            next = at + 1;
        } else {
            FUZZ_CHECK(key_line(line));
        }
    }
    for (std::size_t i = next; i < after.size(); ++i) FUZZ_CHECK(own.count(after[i]) > 0);

    // What the store reads.
    const setup::Preferences::Sections old_values = read_back(content);
    const setup::Preferences::Sections new_values = read_back(text);
    const auto value = [](const setup::Preferences::Sections& values, const std::string& section,
                          const std::string& key) -> const std::string* {
        const auto s = values.find(section);
        if (s == values.end()) return nullptr;
        const auto k = s->second.find(key);
        return k == s->second.end() ? nullptr : &k->second;
    };
    const auto is_default = [&](const std::string& section, const std::string& key) {
        return !launcher && ((section == "game" && (key == "arcade_difficulty" || key == "saturn_difficulty")) ||
                             (section == "audio" && key == "volume"));
    };
    if (!launcher) {
        const std::string* arcade = value(new_values, "game", "arcade_difficulty");
        const std::string* saturn = value(new_values, "game", "saturn_difficulty");
        const std::string* volume = value(new_values, "audio", "volume");
        FUZZ_CHECK(arcade && *arcade == "4" && saturn && *saturn == "5" && volume && *volume == "85");
    }
    for (const auto& [section, keys] : new_values) {
        for (const auto& [key, now] : keys) {
            if (is_default(section, key)) continue;
            const std::string* was = value(old_values, section, key);
            FUZZ_CHECK(was && *was == now);
        }
    }
    // launcher.ini loses nothing but its two display overrides.
    if (launcher) {
        for (const auto& [section, keys] : old_values) {
            for (const auto& [key, was] : keys) {
                if (section == "display" && (key == "renderer" || key == "output_resolution")) continue;
                const std::string* now = value(new_values, section, key);
                FUZZ_CHECK(now && *now == was);
            }
        }
        FUZZ_CHECK(!value(new_values, "display", "renderer") && !value(new_values, "display", "output_resolution"));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::string content = input.rest();
    check(content, false);
    check(content, true);
    return 0;
}
