#pragma once
// Setting vocabularies shared with the game program: the INI keys and the
// stored words it reads, with the labels the settings pages show for them.
// The game parses these words, so they never change. Where a table has a
// Japanese twin it ends in _ja; every other label is shown in English in
// both interface languages.
#include <array>
#include <string>
#include <string_view>

namespace setup {
class Preferences;
}

namespace vosca_window {
inline constexpr std::array<std::string_view, 3> names = {"Windowed", "Borderless", "Full screen"};
}

namespace vosca_window_size {
// A parsed "window_size": a multiple 1 to 10 of the 320 by 240 base size, or
// multiplier 0 for a custom size (width and height 0 when none was dragged).
struct Choice {
    int multiplier = 3;
    int width = 0;
    int height = 0;
    bool operator==(const Choice&) const = default;
};
inline constexpr int base_width = 320;
inline constexpr int base_height = 240;
inline constexpr int largest_multiple = 10;
}  // namespace vosca_window_size

namespace vosca_picture {
inline constexpr std::array<std::string_view, 4> values = {"tv", "integer-4x3", "integer", "square-fit"};
inline constexpr std::array<std::string_view, 4> names = {"4:3 Fit", "4:3 Integer", "Square Pixels",
                                                          "Square Pixels (Fit)"};
}  // namespace vosca_picture

namespace vosca_crt {
inline constexpr std::array<std::string_view, 5> keys = {"off", "lottes-fast", "royale", "lottes-lite", "pvm"};
// The menu lists the filters from the lightest to the heaviest, which is not
// the order of the stored indices: menu position p stores keys[menu_order[p]].
inline constexpr std::array<std::string_view, 5> menu_names = {"Off", "Lottes Lite", "Lottes", "PVM", "Royale"};
inline constexpr std::array<int, 5> menu_order = {0, 3, 1, 4, 2};

// The menu position showing stored index `filter`; Off for any other value.
constexpr int menu_position(int filter) {
    for (std::size_t p = 0; p < menu_order.size(); ++p) {
        if (menu_order[p] == filter) return static_cast<int>(p);
    }
    return 0;
}
}  // namespace vosca_crt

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

// Sound buffering: the stored word and the three numbers the game program
// sizes its audio queue by (the launcher uses only the word).
struct Buffer {
    std::string_view value;
    int a, b, c;
};
inline constexpr std::array<Buffer, 2> buffers = {{{"normal", 50, 6, 25}, {"high", 100, 35, 75}}};
inline constexpr std::string_view buffer_key = "buffering";
inline constexpr const char* buffer_label = "Sound buffering";
inline constexpr const char* buffer_label_ja = "音声バッファ";
inline constexpr std::array<const char*, 2> buffer_names = {"Normal", "High"};
inline constexpr std::array<const char*, 2> buffer_names_ja = {"標準", "高"};
}  // namespace vosca_audio

namespace vosca_scoring {
// [game] key of the bomb scoring rules: "true" the fixed rules, else the released ones.
inline constexpr const char* key = "scoring_fixes";
inline constexpr const char* label = "Bomb scoring bugs";
inline constexpr const char* label_ja = "ボムの得点バグ";
}  // namespace vosca_scoring

namespace vosca_language {
// [game] "language": the language the game itself speaks.
inline constexpr std::string_view key = "language";
inline constexpr std::array<std::string_view, 3> keys = {"japanese", "english", "corvath"};
inline constexpr std::array<const char*, 3> names = {"Japanese", "Full English", "Corvath English"};

// The choice a stored word shows: only the exact words "english" and
// "corvath" leave Japanese, the game's own default.
constexpr int choice(std::string_view stored) {
    if (stored == keys[1]) return 1;
    if (stored == keys[2]) return 2;
    return 0;
}
}  // namespace vosca_language

namespace vosca_difficulty {
inline constexpr std::string_view arcade_key = "arcade_difficulty";
inline constexpr std::string_view saturn_key = "saturn_difficulty";
inline constexpr int arcade_default = 4;
inline constexpr int saturn_default = 5;
inline constexpr std::array<const char*, 8> compact_names = {"1", "2", "3", "4", "5", "6", "7", "8"};

// The level a stored text shows: exactly one character "1" to "8", else the default.
constexpr int level(std::string_view stored, int fallback) {
    if (stored.size() == 1 && stored[0] >= '1' && stored[0] <= '8') return stored[0] - '0';
    return fallback;
}
}  // namespace vosca_difficulty

namespace vosca_speed_setting {
// [game] switch: "true" removes the arcade slowdown (choice 1, None).
inline constexpr std::string_view key = "prevent_arcade_slowdown";
inline constexpr std::array<std::string_view, 2> older_keys = {"no_slowdown", "ostrevan_no_slowdown"};
inline constexpr const char* label = "Slowdown";
inline constexpr const char* label_ja = "処理落ち";
inline constexpr std::array<const char*, 2> names = {"Original", "None"};
inline constexpr std::array<const char*, 2> names_ja = {"オリジナル", "なし"};
inline constexpr const char* help = "Original keeps the game's slowdown. None removes it during combat.";
inline constexpr const char* help_ja = "「なし」にすると、戦闘中の処理落ちがなくなります。";
}  // namespace vosca_speed_setting

namespace vosca_input_delay {
inline constexpr std::string_view key = "reduce_input_delay";
inline constexpr std::string_view preview_key = "preview_sprites";
inline constexpr const char* label = "Reduce input delay";
inline constexpr const char* help =
    "Shows the latest completed sprite frame and previews supported player movement and shots. Turn off to keep "
    "the original sprite timing and presentation.";
}  // namespace vosca_input_delay

namespace vosca_hitboxes {
inline constexpr std::string_view key = "hitboxes";
inline constexpr std::string_view style_key = "hitboxes_style";
inline constexpr std::array<std::string_view, 3> style_values = {"wireframe", "thick-outline", "filled"};
inline constexpr std::array<const char*, 3> style_names = {"Wireframe", "Thick outline", "Filled"};
inline constexpr std::array<const char*, 3> style_names_ja = {"細い線", "太い線", "塗りつぶし"};
}  // namespace vosca_hitboxes

namespace vosca_point_display {
// The score overlays drawn over enemies and pickups, [display] switches.
struct Overlay {
    std::string_view key;
    const char* label;
    const char* label_ja;
    const char* help;
    const char* help_ja;
};
inline constexpr std::array<Overlay, 3> overlays = {{
    {"show_enemy_base_points", "Enemy base points", "敵の基本点",
     "Show the enemy\u2019s base point value above it during play.", "プレイ中に敵の上へ基本点を表示します。"},
    {"show_enemy_awarded_points", "Points earned on defeat", "撃破時の獲得点",
     "Show the points you earned where you defeated an enemy.", "敵を倒した場所に獲得点を表示します。"},
    {"show_pickup_points", "Show bomb points", "ボムの得点を表示", "Show the points each bomb is worth right now.",
     "ボムを取ったときの得点を表示します。"},
}};
}  // namespace vosca_point_display

namespace vosca_fps {
// [display] position of the frame-rate counter (a vosca_extend keyword).
inline constexpr std::string_view key = "fps_position";
inline constexpr const char* label = "FPS counter";
inline constexpr const char* label_ja = "FPS表示";
}  // namespace vosca_fps

namespace vosca_hud {
// The items that share the HUD positions, as the conflict rule names them.
enum class Item : int { credits = 0, rank = 1, next_extend = 2, fps = 3 };
}  // namespace vosca_hud

namespace vosca_imra {
inline constexpr std::string_view key = "enable_imra";
inline constexpr std::array<std::string_view, 3> older_keys = {"saturn_imra", "arcade_imra", "ostrevan_imra"};
inline constexpr const char* heading = "Fourth ship (Imra)";
inline constexpr const char* launcher_label = "Enable Imra";
inline constexpr const char* install_label = "Install Imra\u2026";
}  // namespace vosca_imra

namespace setup::renderer_preference {
// launcher.ini [display] "renderer": the game's presentation back end.
inline constexpr std::array<const char*, 3> names = {"Auto", "Direct3D 11", "OpenGL"};
inline constexpr std::array<std::string_view, 3> keys = {"auto", "direct3d11", "opengl"};
}  // namespace setup::renderer_preference

namespace setup {

// A switch whose older releases used other keys. The older keys are only
// read: the switch's own value decides when it is exactly "true" or "false";
// otherwise any older key holding "false" turns it off (a "false" wins over a
// "true"), else any holding "true" turns it on, else it is off.
template <std::size_t N>
constexpr bool older_key_rule(std::string_view own, const std::array<std::string_view, N>& older_values) {
    if (own == "true") return true;
    if (own == "false") return false;
    bool on = false;
    for (const std::string_view value : older_values) {
        if (value == "false") return false;
        if (value == "true") on = true;
    }
    return on;
}

// The rule above on the [game] section of a "settings.ini" store, for the
// two switches that have older keys. The Game page and the practise ship
// count both read the extra ship's switch through here, so they agree.
bool imra_enabled(const Preferences& settings);
bool slowdown_removed(const Preferences& settings);

}  // namespace setup

// The index of `word` in `table`, or -1.
template <typename Word, std::size_t N>
constexpr int vocabulary_index(const std::array<Word, N>& table, std::string_view word) {
    for (std::size_t i = 0; i < N; ++i) {
        if (std::string_view(table[i]) == word) return static_cast<int>(i);
    }
    return -1;
}
