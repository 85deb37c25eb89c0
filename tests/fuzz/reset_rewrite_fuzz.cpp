// The settings reset's rewrite of a player's "settings.ini" and
// "launcher.ini", any bytes. A second rewrite changes nothing; the player's
// lines stand in the new text in their order, byte for byte, and all that
// is gone is key lines; all that is new is the reset's own headers and
// default lines (and the ending given to an unended last line); and the
// store reads every value it read before, but for keys the reset dropped
// everywhere, plus the three defaults.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/preferences.h"
#include "base/settings_reset.h"
#include "fuzz_input.h"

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

// Whether `after` is `before` with some key lines left out and only lines of
// `own` put in, every other line of `before` standing in `after` in its
// order (`same(out, line)`: out stands for line). Which output line is the
// player's and which the reset's cannot be told line by line (a matching
// line of the player's may come later), so this tries every alignment.
//
// Point j is the place after the first j output lines. `reach` holds, one bit
// each, the points j such that the player's lines so far account for exactly
// the first j output lines. Only its words low..high are kept up to date (the
// others may hold old bits and count as zero): the points reached only move
// on, so a long file costs a few words a line, not a step for every point.
template <typename Same>
bool aligned(const std::vector<std::string>& before, const std::vector<std::string>& after, const Same& same,
             const std::set<std::string>& own) {
    using Points = std::vector<std::uint64_t>;
    const std::size_t count = after.size();
    const std::size_t words = count / 64 + 1;
    const auto bit = [](std::size_t j) { return std::uint64_t{1} << (j % 64); };
    Points owns(words);                   // where one of the reset's own lines stands
    std::map<std::string, Points> where;  // where each output line stands
    for (std::size_t j = 0; j < count; ++j) {
        if (own.count(after[j]) > 0) owns[j / 64] |= bit(j);
        where.try_emplace(after[j], words).first->second[j / 64] |= bit(j);
    }
    // Adds to `points` (words low..high) every point past a run of the
    // reset's own lines that starts at a point reached: (seeds + owns) ^ owns
    // sets them, the sum carrying each seed up through its run and one past
    // it. Returns the last word that may now be nonzero.
    const auto with_own = [&](Points& points, std::size_t low, std::size_t high) {
        std::uint64_t carry = 0;
        std::size_t w = low;
        for (; w < words && (w <= high || carry != 0); ++w) {
            const std::uint64_t here = w <= high ? points[w] : 0;
            const std::uint64_t sum = (here & owns[w]) + owns[w];
            const std::uint64_t total = sum + carry;
            carry = (sum < owns[w] || total < sum) ? 1 : 0;
            points[w] = here | (total ^ owns[w]);
        }
        return w - 1;
    };

    Points reach(words);
    Points next(words);
    Points unended(words);
    std::size_t low = 0;
    reach[0] = 1;
    std::size_t high = with_own(reach, 0, 0);
    for (const std::string& line : before) {
        // Where the line may stand: only an unended last line stands for
        // another line than itself.
        const Points* match = nullptr;
        if (line.back() == '\n') {
            const auto found = where.find(line);
            if (found != where.end()) match = &found->second;
        } else {
            for (std::size_t j = 0; j < count; ++j) {
                if (same(after[j], line)) unended[j / 64] |= bit(j);
            }
            match = &unended;
        }
        const bool may_go = key_line(line);
        const std::size_t top = std::min(high + 1, words - 1);
        std::uint64_t moved_up = 0;
        for (std::size_t w = low; w <= top; ++w) {
            const std::uint64_t here = w <= high ? reach[w] : 0;
            const std::uint64_t moved = match ? here & (*match)[w] : 0;
            next[w] = (may_go ? here : 0) | moved << 1 | moved_up;
            moved_up = moved >> 63;
        }
        high = with_own(next, low, top);
        reach.swap(next);
        while (low < high && reach[low] == 0) ++low;
        while (high > low && reach[high] == 0) --high;
        if (reach[low] == 0) return false;
    }
    return count / 64 >= low && count / 64 <= high && (reach[count / 64] & bit(count)) != 0;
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
    // reset's own lines: a line of the player's that is not there is gone,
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
    FUZZ_CHECK(aligned(before, after, same, own));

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
