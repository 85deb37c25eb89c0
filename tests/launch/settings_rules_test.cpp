// Rules of the settings pages that need no frame: the older-key switches,
// the words the Game page reads, the TV filter's menu order, the window size
// and its fit, when the fullscreen list is read again, the HUD position
// conflicts and the test tone.
#include "launch/settings_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "base/preferences.h"
#include "base/vocabularies.h"
#include "shell/game_art.h"
#include "support/temp_dir.h"

namespace {

using vosca_extend::Position;
using vosca_hud::Item;
using vosca_window_size::Choice;

// The page's own key decides when it holds exactly "true" or "false". With anything else there,
// the two older keys are asked: a false among them beats a true, and with neither word found the
// answer is false.
TEST(SettingsRules, OlderKeysDecideOnlyWhenTheOwnKeyHoldsNeitherWord) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> game;
        bool slowdown_removed;
    };
    const Case cases[] = {
        {"nothing stored", {}, false},
        {"own key on", {{"prevent_arcade_slowdown", "true"}, {"no_slowdown", "false"}}, true},
        {"own key off", {{"prevent_arcade_slowdown", "false"}, {"no_slowdown", "true"}}, false},
        {"an older false wins over an older true", {{"no_slowdown", "true"}, {"ostrevan_no_slowdown", "false"}}, false},
        {"another word falls back to the older keys",
         {{"prevent_arcade_slowdown", "yes"}, {"no_slowdown", "true"}},
         true},
        {"only exact words count", {{"prevent_arcade_slowdown", "True"}, {"ostrevan_no_slowdown", "TRUE"}}, false},
        {"the second older key alone", {{"ostrevan_no_slowdown", "true"}}, true},
    };
    testing_support::TempDir data;
    for (const Case& c : cases) {
        setup::Preferences settings(data / "settings.ini");
        for (const auto& [key, value] : c.game) settings.set("game", key, value);
        // Planted in every case, so the cases that expect false would fail if the key were looked
        // up without its section.
        settings.set("display", "prevent_arcade_slowdown", "true");  // another section never counts
        EXPECT_EQ(setup::slowdown_removed(settings), c.slowdown_removed) << c.name;
    }
}

TEST(SettingsRules, GamePageAndPractiseShipCountReadTheExtraShipAlike) {
    // The second and third rows use older keys, the fourth an own key with an unknown word, the
    // last an own key that contradicts an older one.
    const std::vector<std::vector<std::pair<std::string, std::string>>> stores = {
        {},
        {{"saturn_imra", "true"}},
        {{"saturn_imra", "true"}, {"arcade_imra", "false"}},
        {{"enable_imra", "maybe"}, {"ostrevan_imra", "true"}},
        {{"enable_imra", "false"}, {"ostrevan_imra", "true"}},
    };
    testing_support::TempDir data;
    for (std::size_t i = 0; i < stores.size(); ++i) {
        setup::Preferences settings(data / "settings.ini");
        for (const auto& [key, value] : stores[i]) settings.set("game", key, value);
        // This compares two readers with each other and does not pin the answer itself. The fixed
        // answers follow below the loop.
        EXPECT_EQ(setup::practise_ship_count(true, settings), setup::imra_enabled(settings) ? 4 : 3) << i;
    }
    // A new store on the same path starts empty. The enable_imra = false set in the last pass was
    // never written to the file, or the older key below could not turn the ship on.
    setup::Preferences settings(data / "settings.ini");
    settings.set("game", "saturn_imra", "true");
    EXPECT_TRUE(setup::imra_enabled(settings)) << "an older key alone turns the ship on";
    // saturn_imra stays true in the same store, so the change of answer comes from this one key.
    settings.set("game", "arcade_imra", "false");
    EXPECT_FALSE(setup::imra_enabled(settings)) << "an older false wins";
}

TEST(SettingsRules, GamePageWords) {
    // The text is matched as a single digit from 1 to 8 and is not parsed as a number. "05" and "6
    // " therefore give the fallback 5, just as 9, 0 and the empty text do.
    const std::pair<const char*, int> levels[] = {{"1", 1}, {"8", 8},  {"9", 5}, {"0", 5},
                                                  {"", 5},  {"05", 5}, {"6 ", 5}};
    for (const auto& [text, level] : levels) EXPECT_EQ(vosca_difficulty::level(text, 5), level) << text;
    EXPECT_EQ(vosca_difficulty::level("x", vosca_difficulty::arcade_default), 4);

    // Any other word, including "English" with a capital, gives 0, the same choice as "japanese".
    const std::pair<const char*, int> languages[] = {{"japanese", 0}, {"english", 1}, {"corvath", 2},
                                                     {"English", 0},  {"", 0},        {"french", 0}};
    for (const auto& [text, choice] : languages) EXPECT_EQ(vosca_language::choice(text), choice) << text;
}

TEST(SettingsRules, TvFilterMenuOrderMapsToStoredIndices) {
    // Stored index (vosca_crt::keys order) -> menu position (Off, Lottes Lite, Lottes, PVM, Royale).
    const std::pair<int, int> cases[] = {{0, 0}, {3, 1}, {1, 2}, {4, 3}, {2, 4}, {5, 0}, {-1, 0}};
    // Stored numbers outside the list, here 5 and -1, land on position 0, which is Off.
    for (const auto& [stored, position] : cases) {
        EXPECT_EQ(vosca_crt::menu_position(stored), position) << stored;
    }
    // menu_order goes the other way, from menu position to stored index: position 2 leads to index
    // 1, whose key is "lottes-fast". The two tables have to stay inverse to each other, or the
    // menu would save a different filter from the one it shows.
    EXPECT_EQ(vosca_crt::keys[static_cast<std::size_t>(vosca_crt::menu_order[2])], "lottes-fast") << "Lottes";
    EXPECT_EQ(vosca_crt::menu_names[static_cast<std::size_t>(vosca_crt::menu_position(2))], "Royale");
}

TEST(SettingsRules, StoredNumbersNeverThrow) {
    // The whole text has to be a number with at most a leading minus. Spaces, a plus sign or
    // trailing characters give 0. A number too large for int also gives 0 instead of being cut to
    // the limit, while the largest int still passes. A caller cannot tell a refused text from a
    // stored 0.
    const std::pair<const char*, int> cases[] = {{"2", 2},
                                                 {"-4", -4},
                                                 {"007", 7},
                                                 {"", 0},
                                                 {" 2", 0},
                                                 {"+2", 0},
                                                 {"2x", 0},
                                                 {"99999999999", 0},
                                                 {"-", 0},
                                                 {"2.0", 0},
                                                 {"2147483647", 2147483647}};
    for (const auto& [text, value] : cases) EXPECT_EQ(setup::whole_number(text), value) << text;
}

TEST(SettingsRules, WindowSizeIsParsedWithTheScaleAsFallback) {
    struct Case {
        const char* window_size;
        const char* scale;
        Choice choice;
    };
    // A choice is a multiple, or 0 with a width and a height. "11x" is out of range, so the scale
    // 2 is used. With "legacy" and scale 12 neither text is usable and the result is 3. A plain
    // "custom" is valid without a size, but one with a zero or missing side is refused as a whole
    // and falls back to the scale.
    const Case cases[] = {
        {"legacy", "3", {3, 0, 0}},  // nothing stored: the page's defaults
        {"legacy", "2", {2, 0, 0}},
        {"11x", "2", {2, 0, 0}},
        {"custom:0x960", "2", {2, 0, 0}},
        {"legacy", "12", {3, 0, 0}},
        {"legacy", "99999999999", {3, 0, 0}},
        {"legacy", "-2", {3, 0, 0}},
        {"4x", "2", {4, 0, 0}},
        {"10x", "2", {10, 0, 0}},
        {"0x", "2", {2, 0, 0}},
        {"4X", "2", {2, 0, 0}},
        {"custom", "2", {0, 0, 0}},
        {"custom:1280x960", "2", {0, 1280, 960}},
        {"custom:1280", "2", {2, 0, 0}},
        {"custom:", "2", {2, 0, 0}},
        {"custom:1280x960x2", "2", {2, 0, 0}},
        {"Custom", "2", {2, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(setup::parse_window_size(c.window_size, c.scale), c.choice) << c.window_size << " / " << c.scale;
    }
}

TEST(SettingsRules, WindowSizeLabels) {
    // One multiple stands for 320x240, so 3x is 960x720 and 10x is 3200x2400.
    EXPECT_EQ(setup::window_size_label({3, 0, 0}, false), "3x (960x720)");
    EXPECT_EQ(setup::window_size_label({10, 0, 0}, false), "10x (3200x2400)");
    EXPECT_EQ(setup::window_size_label({0, 1280, 960}, false), "Custom (1280x960)");
    EXPECT_EQ(setup::window_size_label({0, 1280, 960}, true), "カスタム (1280x960)");
    EXPECT_EQ(setup::window_size_label({0, 0, 0}, false), "Custom");
    // One missing side is enough to leave the size out of the label.
    EXPECT_EQ(setup::window_size_label({0, 0, 960}, true), "カスタム");
    EXPECT_EQ(setup::window_size_label({12, 7, 5}, false), "12x (7x5)") << "outside 1 to 10 the fields are shown";
    // The saved size of a multiple is worked out, 5 times 320x240, while a custom choice returns
    // its own two numbers.
    EXPECT_EQ(setup::saved_window_size({5, 0, 0}), (vosca_window_size::Size{1600, 1200}));
    EXPECT_EQ(setup::saved_window_size({0, 1280, 960}), (vosca_window_size::Size{1280, 960}));
}

TEST(SettingsRules, WindowSizesFitTheUsableAreaLessTheBorders) {
    // The borders come off in pairs: 1920 less 8 and 8 is 1904, and 1040 less 48 and 16 is 976.
    const setup::WindowArea area = setup::available_window_area(1920, 1040, setup::WindowBorders{8, 8, 48, 16});
    EXPECT_EQ(area.width, 1904);
    EXPECT_EQ(area.height, 976);
    // Height decides here. 4x needs 1280x960 and fits under 976. 5x needs 1600x1200, which is
    // narrow enough but too tall.
    for (int m = 1; m <= 10; ++m) EXPECT_EQ(setup::multiple_fits(m, area), m <= 4) << m;
    EXPECT_TRUE(setup::saved_size_too_large(area, setup::saved_window_size({5, 0, 0})));
    EXPECT_FALSE(setup::saved_size_too_large(area, setup::saved_window_size({4, 0, 0})));
    EXPECT_FALSE(setup::saved_size_too_large(area, {0, 0})) << "plain custom has no size to compare";
    EXPECT_FALSE(setup::saved_size_too_large({0, 0}, {1600, 1200})) << "unknown bounds tell nothing";
    EXPECT_FALSE(setup::multiple_fits(1, setup::available_window_area(0, 0, {}))) << "negative room is none";

    using setup::WindowBorders;
    const WindowBorders usual{8, 8, 48, 16};
    // Measured borders count only when the first flag is set, the second is not and a value is
    // present. Negative sides are then raised to 0. In all other combinations the usual borders
    // stand in, so a caller always has something to subtract.
    EXPECT_EQ(setup::usable_borders(true, false, WindowBorders{2, -3, 30, -1}), (WindowBorders{2, 0, 30, 0}));
    EXPECT_EQ(setup::usable_borders(false, false, WindowBorders{1, 1, 1, 1}), usual);
    EXPECT_EQ(setup::usable_borders(true, true, WindowBorders{1, 1, 1, 1}), usual);
    EXPECT_EQ(setup::usable_borders(true, false, std::nullopt), usual);
}

TEST(SettingsRules, FullscreenSizesAreReadAgainAfterASecondOrOnAnotherDisplay) {
    struct Case {
        std::uint64_t now, until;
        std::uint32_t window_display, listed;
        bool stale;
    };
    // The limit itself already counts as stale: 1999 against 2000 is still fresh, 2000 is not. A
    // different display makes the list stale even with time left, as in the last row.
    const Case cases[] = {
        {0, 0, 1, 0, true},  // never read
        {1999, 2000, 1, 1, false},
        {2000, 2000, 1, 1, true},
        {1500, 2000, 2, 1, true},  // the window moved
    };
    for (const Case& c : cases) {
        EXPECT_EQ(setup::display_modes_stale(c.now, c.until, c.window_display, c.listed), c.stale)
            << c.now << " " << c.until << " " << c.window_display << " " << c.listed;
    }
}

// Positions by item: credits, rank, next extend, FPS.
std::array<Position, 4> shown(const setup::HudPlacement& p) { return setup::effective_positions(p); }

TEST(SettingsRules, HudItemsClaimPositionsInPriorityOrder) {
    setup::HudPlacement p;  // credits bottom-centre, rank both at bottom-left, prompt top-right
    // Credits now want the corner that the prompt holds by default. The prompt is served first, so
    // the credits are hidden.
    p.credits = Position::top_right;
    EXPECT_EQ(shown(p)[0], Position::off) << "the prompt holds top-right";
    // The result is indexed by the value of Position, where 0 is off and 5 is top-right.
    EXPECT_FALSE(setup::available_positions(p, Item::credits)[5]);
    EXPECT_TRUE(setup::available_positions(p, Item::credits)[0]) << "off is always free";
    // Freeing the corner lets the credits appear at once, since their stored position was never
    // changed. From then on they keep the prompt from coming back.
    p.p2_prompt = Position::off;
    EXPECT_EQ(shown(p)[0], Position::top_right);
    EXPECT_FALSE(setup::p2_top_right_available(p)) << "the credits hold it now";

    setup::HudPlacement graph;
    graph.rank_display = 2;
    graph.rank_location = 1;  // bottom-right
    // Rank and next extend are both stored at bottom-right. The rank claims first, so next extend
    // is shown as off until the rank is switched off further down.
    graph.next_extend = Position::bottom_right;
    EXPECT_EQ(shown(graph),
              (std::array{Position::bottom_center, Position::bottom_right, Position::off, Position::off}));
    EXPECT_FALSE(setup::available_positions(graph, Item::fps)[3]) << "held by the rank";
    EXPECT_TRUE(setup::available_positions(graph, Item::next_extend)[2]);
    graph.rank_display = 0;
    // The stored position outlived the conflict and takes effect again as soon as the place is
    // free.
    EXPECT_EQ(shown(graph)[2], Position::bottom_right) << "a rank that is off claims nothing";

    setup::HudPlacement hidden_rank;
    hidden_rank.rank_display = 0;
    hidden_rank.rank_location = 2;  // top-centre
    hidden_rank.fps = Position::top_center;
    // The rank is hidden, yet its places are judged as if it were shown, so that turning it on
    // again cannot cover another item.
    EXPECT_FALSE(setup::available_positions(hidden_rank, Item::rank)[static_cast<std::size_t>(setup::rank_position(2))])
        << "showing the rank again would need the FPS counter's place";
    hidden_rank.fps = Position::bottom_right;
    EXPECT_TRUE(setup::available_positions(hidden_rank, Item::rank)[1]);

    setup::HudPlacement clash;  // two stored at one place: the later one hides
    clash.p2_prompt = Position::off;
    clash.next_extend = Position::bottom_left;
    clash.fps = Position::bottom_left;
    clash.rank_display = 0;
    // Next extend claims before the FPS counter, so of two items stored at bottom-left the counter
    // is the one that gives way.
    EXPECT_EQ(shown(clash)[2], Position::bottom_left);
    EXPECT_EQ(shown(clash)[3], Position::off);
    EXPECT_FALSE(setup::available_positions(clash, Item::fps)[2]);
    EXPECT_TRUE(setup::available_positions(clash, Item::next_extend)[2]) << "an item never blocks itself";

    for (const Position at : {Position::top_right}) {
        setup::HudPlacement p2_off;
        p2_off.p2_prompt = Position::off;
        p2_off.fps = at;
        // The counter yields to the other items above, but while it is shown in this corner it
        // still keeps the prompt out.
        EXPECT_FALSE(setup::p2_top_right_available(p2_off));
        p2_off.fps = Position::off;
        EXPECT_TRUE(setup::p2_top_right_available(p2_off));
    }
    // The stored rank location has a numbering of its own. Location 1 is bottom-right, which is
    // index 3 in Position, so the number has to go through rank_position and must not be cast.
    const Position by_location[] = {Position::bottom_left, Position::bottom_right, Position::top_center,
                                    Position::bottom_center, Position::top_right};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(setup::rank_position(k), by_location[k]) << k;
}

TEST(SettingsRules, TestToneSamples) {
    const std::vector<float> tone = setup::test_tone();
    // 0.3 seconds at 44100 samples a second is 13230 samples, and at 4 bytes a float that makes
    // 52920 bytes.
    ASSERT_EQ(tone.size(), 13230u);
    EXPECT_EQ(tone.size() * sizeof(float), 52920u);
    EXPECT_EQ(tone[0], 0.0f);
    // The steady wave without its fades: a sine of amplitude 0.2 at 440 Hz, since 2764.6016 is 440
    // times two pi. The checks below multiply it by the fade that applies at their sample.
    const auto expected = [](std::size_t i) {
        const double t = static_cast<double>(i) / 44100.0;
        return 0.2 * std::sin(2764.6016 * t);
    };
    // Inside the fade-in (t < 10 ms), the steady middle, and the fade-out.
    EXPECT_NEAR(tone[100], expected(100) * 100.0 * (100.0 / 44100.0), 1e-5);
    // Sample 441 is exactly 10 ms, where the rising factor 100 * t reaches 1. At sample 100 it is
    // still about 0.227.
    EXPECT_NEAR(tone[441], expected(441), 1e-5) << "the fade-in ends at 10 ms";
    EXPECT_NEAR(tone[6000], expected(6000), 1e-5);
    const double t = 13000.0 / 44100.0;
    // The falling factor is 18 * (0.3 - t), about 0.094 at this sample. It leaves 1 near 0.244
    // seconds and reaches 0 at the end of the tone.
    EXPECT_NEAR(tone[13000], expected(13000) * 18.0 * (0.3 - t), 1e-5);
    float peak = 0;
    for (float v : tone) peak = std::max(peak, std::abs(v));
    // The tolerance is needed because samples seldom fall exactly on the crest of the wave.
    EXPECT_NEAR(peak, 0.2f, 1e-3);
    EXPECT_LT(std::abs(tone.back()), 0.001f) << "ends without a click";
}

}  // namespace
