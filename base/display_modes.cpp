/*
 * Turns stored words and numbers into positions and sizes and back, and asks SDL which fullscreen
 * sizes a display offers. modes_for_window picks a display, reads its desktop size and passes
 * SDL's mode list through distinct_modes; save_mode writes the chosen size to the settings store.
 * The text functions keep no state and answer unusable input with a fallback, 0 or "Native"
 * instead of an error.
 */
#include "base/display_modes.h"

#include "base/preferences.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <limits>

namespace vosca_extend {

Position configured(std::string_view keyword, Position fallback) {
    // The index is the enum value, so the table and Position must keep the same order:
    // "bottom-right" is found at 3, which is Position::bottom_right.
    for (std::size_t i = 0; i < position_values.size(); ++i) {
        if (keyword == position_values[i]) return static_cast<Position>(i);
    }
    return fallback;
}

}  // namespace vosca_extend

namespace vosca_output {

std::string label(ModeSize size) {
    if (size.width <= 0 || size.height <= 0) return "Native";
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

std::vector<ModeSize> distinct_modes(std::vector<ModeSize> modes) {
    std::erase_if(modes, [](const ModeSize& m) { return m.width <= 0 || m.height <= 0; });
    const auto area = [](const ModeSize& m) { return std::int64_t{m.width} * m.height; };
    // std::unique drops only neighbours, so equal sizes must end up side by side. Equal area and
    // equal width imply equal height, which makes the width tie-break enough. SDL lists a size
    // once per refresh rate, so repeats are normal.
    std::sort(modes.begin(), modes.end(), [&](const ModeSize& a, const ModeSize& b) {
        if (area(a) != area(b)) return area(a) > area(b);
        return a.width > b.width;
    });
    modes.erase(std::unique(modes.begin(), modes.end()), modes.end());
    return modes;
}

}  // namespace vosca_output

namespace vosca_window_size {

std::string size_label(Size size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

int number(std::string_view text) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    if (text.empty()) return 0;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
        // Checked after each digit, so the next step starts from at most 2147483647 and the 64-bit
        // value cannot overflow however long the text is.
        if (value > std::numeric_limits<std::int32_t>::max()) return 0;
    }
    // Negative sizes are faults; "-0" is zero either way.
    if (negative) return 0;
    return static_cast<int>(value);
}

}  // namespace vosca_window_size

namespace setup::output_resolution {

DisplayModes modes_for_window(SDL_Window* window) {
    DisplayModes result;
    SDL_DisplayID display = window != nullptr ? SDL_GetDisplayForWindow(window) : 0;
    if (display == 0) display = SDL_GetPrimaryDisplay();
    if (display == 0) return result;
    result.display = display;

    if (const SDL_DisplayMode* desktop = SDL_GetDesktopDisplayMode(display)) {
        result.desktop = {desktop->w, desktop->h};
    }

    int count = 0;
    if (SDL_DisplayMode** list = SDL_GetFullscreenDisplayModes(display, &count)) {
        std::vector<vosca_output::ModeSize> modes;
        for (int i = 0; i < count; ++i) modes.push_back({list[i]->w, list[i]->h});
        // One SDL_free releases the array and the modes it points to, so the sizes are copied out
        // first.
        SDL_free(list);
        result.modes = vosca_output::distinct_modes(std::move(modes));
    }
    return result;
}

void save_mode(const std::filesystem::path& data_folder, vosca_output::ModeSize size) {
    Preferences launcher(data_folder / "launcher.ini");
    const std::string word = size.width == 0 && size.height == 0 ? "native" : vosca_output::label(size);
    launcher.set("display", "output_resolution", word);
    launcher.save();
}

}  // namespace setup::output_resolution
