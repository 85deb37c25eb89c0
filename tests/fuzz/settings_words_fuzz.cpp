// Words of the settings pages as stored in "settings.ini", which the player
// and the game may edit by hand: the window size with its older scale, the
// whole-number reader, the difficulty level and the game's language. None
// may throw, and each result stays within what the pages can show.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/vocabularies.h"
#include "fuzz_input.h"
#include "launch/settings_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::size_t split = input.byte();
    const std::string text = input.rest();
    const std::string_view window_size = std::string_view(text).substr(0, std::min(split, text.size()));
    const std::string_view scale = std::string_view(text).substr(window_size.size());

    const vosca_window_size::Choice choice = setup::parse_window_size(window_size, scale);
    FUZZ_CHECK(choice.multiplier >= 0 && choice.multiplier <= vosca_window_size::largest_multiple);
    if (choice.multiplier == 0) {
        FUZZ_CHECK((choice.width > 0 && choice.height > 0) || (choice.width == 0 && choice.height == 0));
    } else {
        FUZZ_CHECK(choice.width == 0 && choice.height == 0);
        const vosca_window_size::Size saved = setup::saved_window_size(choice);
        FUZZ_CHECK(saved.width == 320 * choice.multiplier && saved.height == 240 * choice.multiplier);
    }
    FUZZ_CHECK(!setup::window_size_label(choice, false).empty());

    // A number read from the settings is the whole text or 0, never an exception.
    const int number = setup::whole_number(text);
    if (number != 0) {
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        FUZZ_CHECK(error == std::errc() && end == text.data() + text.size() && value == number);
    }

    const int level = vosca_difficulty::level(text, vosca_difficulty::saturn_default);
    FUZZ_CHECK(level >= 1 && level <= 8);
    const int language = vosca_language::choice(text);
    FUZZ_CHECK(language >= 0 && language <= 2);
    return 0;
}
