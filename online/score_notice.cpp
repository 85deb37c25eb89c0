/*
 * Turns a run's score and places into a notice's icon and text.
 */
#include "online/score_notice.h"

namespace score_notice {

std::string score_line(std::uint32_t score) {
    const std::string digits = std::to_string(score);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // The i > 0 test keeps 123456 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text + " points";
}

Notice result(std::uint32_t score, std::uint32_t place, std::uint32_t previous_place) {
    const std::string head = score_line(score) + "\n";
    if (place == 0) return {'P', head + "Rank unavailable"};
    // False for a previous place of 0, so the subtraction cannot wrap; 5 after 9 gives +4.
    if (place < previous_place) {
        return {'G', head + "#" + std::to_string(place) + " \xC2\xB7 +" + std::to_string(previous_place - place)};
    }
    return {previous_place != 0 ? 'G' : 'P', head + "#" + std::to_string(place)};
}

}  // namespace score_notice
