// Rules of the settings pages that need no frame.
#include "launch/settings_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace setup {

using vosca_extend::Position;
using vosca_window_size::Choice;

int whole_number(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so the end check turns "12px" into 0
    // instead of 12. A real "0" and a failure look the same to the caller.
    if (text.empty() || ec != std::errc() || ptr != end) return 0;
    return value;
}

Choice parse_window_size(std::string_view s, std::string_view scale) {
    // A multiplier of 0 marks a custom choice; both sides at 0 mean that no size is stored with
    // it.
    if (s == "custom") return {0, 0, 0};
    constexpr std::string_view custom_prefix = "custom:";
    if (s.size() > custom_prefix.size() && s.starts_with(custom_prefix)) {
        const std::string_view rest = s.substr(custom_prefix.size());
        const auto x = rest.find('x');
        const std::string_view before = rest.substr(0, x);
        // Without an "x", adding 1 to npos would wrap to 0 and "custom:800" would give 800 as the
        // height too, hence the explicit test.
        const std::string_view after = x == std::string_view::npos ? std::string_view() : rest.substr(x + 1);
        const int w = vosca_window_size::number(before);
        const int h = vosca_window_size::number(after);
        if (w > 0 && h > 0) return {0, w, h};
    }
    // A custom text without two sides above 0 falls through to here and on to the scale. The match
    // also proves that the text is not empty, so size() - 1 cannot wrap.
    if (s.ends_with('x')) {
        const int n = vosca_window_size::number(s.substr(0, s.size() - 1));
        if (n >= 1 && n <= vosca_window_size::largest_multiple) return {n, 0, 0};
    }
    const int k = whole_number(scale);
    if (k >= 1 && k <= vosca_window_size::largest_multiple) return {k, 0, 0};
    return {3, 0, 0};
}

// A multiplier in range wins over the stored sides: 3 gives 960 by 720. Otherwise the sides are
// returned unchecked, so callers must expect 0 by 0.
vosca_window_size::Size saved_window_size(const Choice& c) {
    if (c.multiplier >= 1 && c.multiplier <= vosca_window_size::largest_multiple) {
        return {vosca_window_size::base_width * c.multiplier, vosca_window_size::base_height * c.multiplier};
    }
    return {c.width, c.height};
}

std::string window_size_label(const Choice& c, bool japanese) {
    if (c.multiplier != 0) {
        const vosca_window_size::Size size = c.multiplier >= 1 && c.multiplier <= vosca_window_size::largest_multiple
                                                 ? saved_window_size(c)
                                                 : vosca_window_size::Size{c.width, c.height};
        return std::to_string(c.multiplier) + "x (" + vosca_window_size::size_label(size) + ")";
    }
    std::string label = japanese ? "カスタム" : "Custom";
    if (c.width >= 1 && c.height >= 1) label += " (" + vosca_window_size::size_label({c.width, c.height}) + ")";
    return label;
}

WindowBorders usable_borders(bool bounds_read, bool fullscreen, std::optional<WindowBorders> queried) {
    // Without a usable answer, the default member values of WindowBorders stand in.
    if (!bounds_read || fullscreen || !queried) return WindowBorders{};
    WindowBorders b = *queried;
    // A negative border would be subtracted later and make the available area larger than the
    // display's usable bounds.
    b.left = std::max(b.left, 0);
    b.right = std::max(b.right, 0);
    b.top = std::max(b.top, 0);
    b.bottom = std::max(b.bottom, 0);
    return b;
}

WindowArea available_window_area(int usable_width, int usable_height, const WindowBorders& b) {
    // 64-bit on the way, so extreme border answers cannot overflow.
    const auto clamp_int = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX)); };
    // With the default borders, usable bounds of 1920 by 1040 leave 1904 by 976.
    return {clamp_int(static_cast<long long>(usable_width) - b.left - b.right),
            clamp_int(static_cast<long long>(usable_height) - b.top - b.bottom)};
}

bool multiple_fits(int multiple, WindowArea area) {
    const long long w = std::max(area.width, 0);
    const long long h = std::max(area.height, 0);
    // Both sides must fit, and an exact fit counts. In an area of 1904 by 976, multiple 4 needs
    // 1280 by 960 and fits, while 5 needs 1600 by 1200 and fails on height. The products are
    // 64-bit so that a large multiple cannot overflow.
    return static_cast<long long>(vosca_window_size::base_width) * multiple <= w &&
           static_cast<long long>(vosca_window_size::base_height) * multiple <= h;
}

bool saved_size_too_large(WindowArea area, vosca_window_size::Size saved) {
    if (area.width <= 0 || area.height <= 0 || saved.width <= 0 || saved.height <= 0) return false;
    // One side over is enough, unlike multiple_fits, where both must pass.
    return saved.width > area.width || saved.height > area.height;
}

bool display_modes_stale(std::uint64_t now, std::uint64_t until, std::uint32_t window_display,
                         std::uint32_t listed_display) {
    // The list already counts as stale when now equals until.
    return now >= until || window_display != listed_display;
}

Position rank_position(int location) {
    constexpr std::array<Position, 5> by_location = {Position::bottom_left, Position::bottom_right,
                                                     Position::top_center, Position::bottom_center,
                                                     Position::top_right};
    // An index outside the table, such as one from a hand-edited setting, gets the bottom-left
    // position of index 0.
    if (location < 0 || location >= static_cast<int>(by_location.size())) return by_location[0];
    return by_location[static_cast<std::size_t>(location)];
}

// Runs the claims one after another, so the order of the calls below is the priority order: if
// credits and FPS are both stored at the bottom centre, credits show and FPS is off.
std::array<Position, 4> effective_positions(const HudPlacement& p) {
    const bool prompt_on = p.p2_prompt == Position::top_right;
    std::vector<Position> claimed;
    const auto claim = [&](Position stored) {
        // Off is returned before it is recorded, so several items can be off at once without
        // counting as a clash.
        if (stored == Position::off) return Position::off;
        if (stored == Position::top_right && prompt_on) return Position::off;
        if (std::find(claimed.begin(), claimed.end(), stored) != claimed.end()) return Position::off;
        claimed.push_back(stored);
        return stored;
    };
    std::array<Position, 4> shown{};
    using vosca_hud::Item;
    shown[static_cast<std::size_t>(Item::credits)] = claim(p.credits);
    // A rank that is switched off makes no claim, which leaves its stored position free for the
    // items after it.
    shown[static_cast<std::size_t>(Item::rank)] =
        p.rank_display != 0 ? claim(rank_position(p.rank_location)) : Position::off;
    shown[static_cast<std::size_t>(Item::next_extend)] = claim(p.next_extend);
    shown[static_cast<std::size_t>(Item::fps)] = claim(p.fps);
    return shown;
}

std::array<bool, 6> available_positions(const HudPlacement& p, vosca_hud::Item item) {
    // Tests against where items really show, not where they are stored, so a hidden item does not
    // block a position.
    const auto shown = effective_positions(p);
    std::array<bool, 6> free{};
    for (std::size_t position = 0; position < free.size(); ++position) {
        const auto wanted = static_cast<Position>(position);
        // With the default placement, the FPS counter is refused bottom-left (rank), bottom centre
        // (credits) and top-right (prompt).
        bool ok = wanted == Position::off || !(wanted == Position::top_right && p.p2_prompt == Position::top_right);
        for (std::size_t other = 0; other < shown.size() && ok && wanted != Position::off; ++other) {
            // The item's own current position is skipped, so it stays on offer.
            if (other != static_cast<std::size_t>(item) && shown[other] == wanted) ok = false;
        }
        free[position] = ok;
    }
    return free;
}

// With the prompt elsewhere, effective_positions lets an item claim top-right, and that item then
// keeps the prompt out until it is moved or switched off.
bool p2_top_right_available(const HudPlacement& p) {
    if (p.p2_prompt == Position::top_right) return true;
    const auto shown = effective_positions(p);
    return std::find(shown.begin(), shown.end(), Position::top_right) == shown.end();
}

std::vector<float> test_tone() {
    std::vector<float> samples(tone_sample_count);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Sample i plays at i / 44100 seconds, so the 13230 samples span 0.3 s.
        const double t = static_cast<double>(i) / tone_rate;
        double v = 0.2 * std::sin(2.0 * std::numbers::pi * 440.0 * t);
        // The gain rises from 0 at the first sample to 1 at 0.01 s. The fade-out starts only near
        // 0.244 s, so the two ramps never overlap.
        if (100.0 * t < 1.0) {
            v *= 100.0 * t;
        } else if (18.0 * (0.3 - t) < 1.0) {
            // At sample 11025, t is 0.25 and the gain is 18 * 0.05 = 0.9; at the last sample it is
            // about 0.0004.
            v *= 18.0 * (0.3 - t);
        }
        samples[i] = static_cast<float>(v);
    }
    return samples;
}

}  // namespace setup
