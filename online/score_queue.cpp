/*
 * Reads points and version out of a queue entry's name by plain scanning, giving 0 or an empty
 * text for a malformed part; the announcement test builds on the points reader.
 */
#include "online/score_queue.h"

namespace setup {
namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::uint32_t queued_points(std::string_view name) {
    constexpr std::string_view head = "score-";
    if (!name.starts_with(head)) return 0;
    const auto end = name.find('-', head.size());
    if (end == std::string_view::npos) return 0;
    const std::string_view digits = name.substr(head.size(), end - head.size());
    // Ten digits cannot overflow the 64-bit value, so the 32-bit range check can wait until after
    // the loop: 4294967296 ends as 0.
    if (digits.empty() || digits.size() > 10) return 0;
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (!digit(c)) return 0;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value > 0xFFFFFFFFull ? 0 : static_cast<std::uint32_t>(value);
}

std::string queued_game_version(std::string_view name) {
    const auto start = name.find("-v");
    if (start == std::string_view::npos) return {};
    std::string_view text = name.substr(start + 2);
    text = text.substr(0, text.find('-'));
    int groups = 1;
    int length = 0;  // digits in the current group
    for (const char c : text) {
        if (digit(c)) {
            if (++length > 5) return {};
        } else if (c == '.' && length > 0) {
            ++groups;
            length = 0;
        } else {
            return {};
        }
    }
    // The length test refuses a trailing dot: "0.4." counts three groups but its last is empty.
    if (groups != 3 || length == 0) return {};
    return std::string(text);
}

bool finished_unannounced(std::string_view name) {
    // An appended "-shown" ends the match.
    return name.size() >= 5 && name.ends_with("-exit") && queued_points(name) != 0;
}

}  // namespace setup
