// Display-mode and window-size labels as stored in the settings files: the
// strict number reader on any text, and labels that read back as written.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/display_modes.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    std::int32_t width = 0;
    std::int32_t height = 0;
    for (int i = 0; i < 4; ++i) width = (width << 8) | input.byte();
    for (int i = 0; i < 4; ++i) height = (height << 8) | input.byte();
    const std::string text = input.rest();

    // Digits only, within the signed 32-bit range; 0 for anything else.
    const int number = vosca_window_size::number(text);
    FUZZ_CHECK(number >= 0);
    if (number > 0) {
        for (const char c : text) FUZZ_CHECK(c >= '0' && c <= '9');
        long long value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        FUZZ_CHECK(error == std::errc() && end == text.data() + text.size() && value == number);
    }
    vosca_extend::configured(text, vosca_extend::Position::off);

    // A label of positive sizes reads back through the same reader.
    const std::string label = vosca_output::label({width, height});
    if (width > 0 && height > 0) {
        const std::size_t x = label.find('x');
        FUZZ_CHECK(x != std::string::npos);
        FUZZ_CHECK(vosca_window_size::number(std::string_view(label).substr(0, x)) == width);
        FUZZ_CHECK(vosca_window_size::number(std::string_view(label).substr(x + 1)) == height);
    } else {
        FUZZ_CHECK(label == "Native");
    }
    const std::string size_label = vosca_window_size::size_label({width, height});
    FUZZ_CHECK(size_label == std::to_string(width) + "x" + std::to_string(height));
    return 0;
}
