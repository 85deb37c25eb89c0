// The score card of a notice the game wrote: any icon and text. The card's
// size stays in its bounds and every rectangle drawn lies on the card.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "online/score_card.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const auto icon = static_cast<score_notice::Icon>(input.byte());
    const std::string text = input.rest();

    const score_notice::Presentation card = score_notice::present(icon, text);
    score_notice::placement_line(card);
    const int width = score_notice::card_width(card);
    FUZZ_CHECK(width >= 120 && width <= 160);

    std::array<std::uint8_t, 3040> glyphs{};
    for (std::size_t i = 0; i < glyphs.size(); ++i) glyphs[i] = static_cast<std::uint8_t>(i * 37 + 11);
    score_notice::draw_card(card, glyphs, [&](int x, int y, int w, int h, std::uint32_t colour) {
        FUZZ_CHECK(w > 0 && h > 0);
        FUZZ_CHECK(x >= 0 && y >= 0 && x + w <= width && y + h <= score_notice::card_height);
        FUZZ_CHECK(colour <= 0xFFFFFF);
    });
    return 0;
}
