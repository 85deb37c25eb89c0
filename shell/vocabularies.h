#pragma once
// Setting vocabularies shared with the game program: the INI keys and the
// stored words it reads. The game parses these words, so they never change.
#include <array>
#include <string_view>

namespace vosca_window {
inline constexpr std::array<std::string_view, 3> names = {"Windowed", "Borderless", "Full screen"};
}

namespace vosca_picture {
inline constexpr std::array<std::string_view, 4> values = {"tv", "integer-4x3", "integer", "square-fit"};
inline constexpr std::array<std::string_view, 4> names = {"4:3 Fit", "4:3 Integer", "Square Pixels",
                                                          "Square Pixels (Fit)"};
}  // namespace vosca_picture

namespace vosca_crt {
inline constexpr std::array<std::string_view, 5> keys = {"off", "lottes-fast", "royale", "lottes-lite", "pvm"};
}

namespace vosca_rank {
inline constexpr std::array<std::string_view, 4> displays = {"off", "number", "graph", "both"};
inline constexpr std::array<std::string_view, 5> locations = {"bottom-left", "bottom-right", "top-center",
                                                              "bottom-center", "top-right"};
inline constexpr std::array<std::string_view, 2> units_values = {"absolute", "percentage"};
}  // namespace vosca_rank

namespace vosca_audio {
struct Control {
    std::string_view key;
    std::string_view label;
    int fallback;  // used when the stored text is not a volume
};
inline constexpr std::array<Control, 3> controls = {{
    {"music_volume", "Background music", 100},
    {"effects_volume", "Sound effects", 100},
    {"menu_volume", "Menu music", 75},
}};
}  // namespace vosca_audio

namespace vosca_scoring {
// [game] key of the bomb scoring rules: "true" the fixed rules, else the released ones.
inline constexpr const char* key = "scoring_fixes";
inline constexpr const char* label = "Bomb scoring bugs";
inline constexpr const char* label_ja = "ボムの得点バグ";
}  // namespace vosca_scoring

namespace vosca_input_delay {
inline constexpr std::string_view key = "reduce_input_delay";
inline constexpr std::string_view preview_key = "preview_sprites";
}  // namespace vosca_input_delay

namespace vosca_imra {
inline constexpr std::string_view key = "enable_imra";
}

// The index of `word` in `table`, or -1.
template <typename Word, std::size_t N>
constexpr int vocabulary_index(const std::array<Word, N>& table, std::string_view word) {
    for (std::size_t i = 0; i < N; ++i) {
        if (std::string_view(table[i]) == word) return static_cast<int>(i);
    }
    return -1;
}
