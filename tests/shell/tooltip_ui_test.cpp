// Tooltips in real frames: they open clear of the page's main action and of
// the controls an arrow or D-pad press goes to, for the pointer, the keyboard
// and the gamepad alike, and wrapped tooltip text keeps a number whole in
// both languages.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <imgui.h>
#include <imgui_internal.h>  // only to read the glyphs of the toolkit's font pool and decode UTF-8

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/vocabularies.h"
#include "fixtures/saturn_disc.h"
#include "shell/drawing_kit.h"
#include "shell/wizard.h"
#include "support/page_harness.h"

namespace {

namespace fs = std::filesystem;
using testing_support::DrawnItem;
using testing_support::HarnessOptions;
using testing_support::PageHarness;
using testing_support::Rect;
using testing_support::write_file;

constexpr const char* online_keys = "[online]\nautomatic_scores = off\nreplay_uploads = false\nscore_uploads = false\n";

HarnessOptions saturn_installed(bool japanese) {
    HarnessOptions options;
    options.prepare = [japanese](const fs::path& data) {
        fixtures::install_saturn_disc(data / "disc");
        write_file(data / "settings.ini", online_keys);
        if (japanese) write_file(data / "launcher.ini", "[interface]\nlanguage = ja\n");
    };
    return options;
}

std::optional<DrawnItem> shown_tooltip(const PageHarness& ui) {
    for (const DrawnItem& item : ui.items()) {
        if (item.window && item.visible && item.label.find("##Tooltip") != std::string::npos && item.rect.w > 0) {
            return item;
        }
    }
    return std::nullopt;
}

// Runs frames in real time (the toolkit's hover delays count real time) until
// a tooltip has been shown for a few frames, so it has its final size.
std::optional<DrawnItem> wait_for_tooltip(PageHarness& ui) {
    int shown_for = 0;
    for (int i = 0; i < 300 && shown_for < 3; ++i) {
        ui.frame();
        shown_for = shown_tooltip(ui) ? shown_for + 1 : 0;
        SDL_Delay(10);
    }
    return shown_for >= 3 ? shown_tooltip(ui) : std::nullopt;
}

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The tabs the frame shows, by their whole labels.
std::vector<DrawnItem> tabs(const PageHarness& ui) {
    std::vector<DrawnItem> shown;
    for (const char* label :
         {"Play", "Practise", "Game", "Controls", "Graphics", "Sound", "HUD", "Replays", "Leaderboards", "Files"}) {
        for (const DrawnItem& item : ui.items()) {
            if (!item.window && item.visible && item.label == label) shown.push_back(item);
        }
    }
    return shown;
}

// The tooltip covers no tab: the player still sees which page they are on.
void expect_tabs_free(const PageHarness& ui, const Rect& tooltip, const char* what) {
    const auto shown = tabs(ui);
    EXPECT_FALSE(shown.empty()) << what << ": the frame shows its tabs";
    for (const DrawnItem& tab : shown) EXPECT_FALSE(overlap(tooltip, tab.rect)) << what << ": tab " << tab.label;
}

// Moves the keyboard cursor to `label` with the arrow keys: one step down,
// then up until it rests there, so the cursor is the keyboard's (the
// launcher may have put its focus there already).
bool focus_with_keys(PageHarness& ui, const char* label) {
    ui.press(SDLK_DOWN);
    for (int step = 0; step < 20; ++step) {
        if (const auto item = ui.find(label); item && item->focused) return true;
        ui.press(SDLK_UP);
    }
    const auto item = ui.find(label);
    return item && item->focused;
}

TEST(TooltipUi, CardTooltipLeavesTheNextCardButtonFreeForKeysAndPointer) {
    PageHarness ui;
    ui.move_mouse(1.0f, 1.0f);
    ui.frame(2);
    ASSERT_EQ(ui.wizard().page, setup::Page::files);

    ASSERT_TRUE(focus_with_keys(ui, "Choose BIOS ZIP")) << ui.describe();
    auto tooltip = wait_for_tooltip(ui);
    ASSERT_TRUE(tooltip) << "the keyboard cursor resting on the BIOS button shows its tooltip";
    const auto bios = ui.find("Choose BIOS ZIP");
    const auto game = ui.find("Choose Arcade Game ZIP");
    ASSERT_TRUE(bios && game) << ui.describe();
    EXPECT_FALSE(overlap(tooltip->rect, game->rect)) << "keyboard: the game ZIP button stays visible";
    EXPECT_FALSE(overlap(tooltip->rect, bios->rect)) << "keyboard: the focused button stays visible";
    expect_tabs_free(ui, tooltip->rect, "keyboard");

    // The pointer resting on the same button, the keyboard cursor gone.
    ui.click_at(1.0f, 1.0f);
    ui.frame(2);
    ui.move_mouse(bios->rect.centre_x(), bios->rect.centre_y());
    tooltip = wait_for_tooltip(ui);
    ASSERT_TRUE(tooltip) << "the pointer resting on the BIOS button shows its tooltip";
    EXPECT_FALSE(overlap(tooltip->rect, game->rect)) << "pointer: the game ZIP button stays visible";
    EXPECT_FALSE(overlap(tooltip->rect, bios->rect)) << "pointer: the hovered button stays visible";
    expect_tabs_free(ui, tooltip->rect, "pointer");
}

// In the menu look the cards stand right under the tab bar.
TEST(TooltipUi, CardTooltipUnderTheTabsLeavesThemAndTheNextCardFreeForKeys) {
    PageHarness ui(saturn_installed(false));
    ui.move_mouse(1.0f, 1.0f);
    ui.frame(2);
    ui.wizard().show_page(setup::Page::files);
    ui.frame(2);
    ASSERT_TRUE(focus_with_keys(ui, "Choose BIOS ZIP")) << ui.describe();
    const auto tooltip = wait_for_tooltip(ui);
    ASSERT_TRUE(tooltip) << "the keyboard cursor resting on the BIOS button shows its tooltip";
    const auto bios = ui.find("Choose BIOS ZIP");
    const auto game = ui.find("Choose Arcade Game ZIP");
    ASSERT_TRUE(bios && game) << ui.describe();
    EXPECT_FALSE(overlap(tooltip->rect, bios->rect)) << "the focused button stays visible";
    EXPECT_FALSE(overlap(tooltip->rect, game->rect)) << "the next button in focus order stays visible";
    expect_tabs_free(ui, tooltip->rect, "menu look");
}

TEST(TooltipUi, RecordTooltipLeavesTheTabsAndTheNextButtonFreeForKeys) {
    PageHarness ui(saturn_installed(false));
    ui.move_mouse(1.0f, 1.0f);
    ui.frame(2);
    ui.wizard().show_page(setup::Page::replays);
    ui.frame(2);
    ASSERT_TRUE(focus_with_keys(ui, "Record Saturn")) << ui.describe();
    const auto tooltip = wait_for_tooltip(ui);
    ASSERT_TRUE(tooltip) << "the keyboard cursor resting on Record Saturn shows its tooltip";
    const auto record = ui.find("Record Saturn");
    const auto next = ui.find("Import replay...");
    ASSERT_TRUE(record && next) << ui.describe();
    EXPECT_FALSE(overlap(tooltip->rect, record->rect)) << "the focused button stays visible";
    EXPECT_FALSE(overlap(tooltip->rect, next->rect)) << "the next button in focus order stays visible";
    expect_tabs_free(ui, tooltip->rect, "Record Saturn");
}

// The item the keyboard and gamepad cursor rests on after the last frame.
std::optional<DrawnItem> focused_item(const PageHarness& ui) {
    for (const DrawnItem& item : ui.items()) {
        if (!item.window && item.visible && item.focused) return item;
    }
    return std::nullopt;
}

struct Direction {
    const char* name;
    SDL_Keycode key;
    SDL_GamepadButton pad;
    std::size_t opposite;
};
constexpr Direction directions[] = {
    {"left", SDLK_LEFT, SDL_GAMEPAD_BUTTON_DPAD_LEFT, 1},
    {"right", SDLK_RIGHT, SDL_GAMEPAD_BUTTON_DPAD_RIGHT, 0},
    {"up", SDLK_UP, SDL_GAMEPAD_BUTTON_DPAD_UP, 3},
    {"down", SDLK_DOWN, SDL_GAMEPAD_BUTTON_DPAD_DOWN, 2},
};

void go(PageHarness& ui, const Direction& d, bool pad) {
    if (pad) {
        ui.gamepad_button(d.pad);
    } else {
        ui.press(d.key);
    }
}

// From `label`, which the cursor rests on, each of the four directions in
// turn: its tooltip is waited for, the direction pressed, and the tooltip
// shown before the press must not have covered the control the cursor went
// to, nor the tabs. The cursor is brought back by the opposite direction.
// Returns, by direction, the label of where the cursor went ("" where it
// stayed).
std::map<std::string, std::string> expect_way_clear(PageHarness& ui, const char* label, bool pad) {
    std::map<std::string, std::string> went;
    for (const Direction& d : directions) {
        SCOPED_TRACE(std::string(label) + ", " + d.name);
        const auto from = focused_item(ui);
        if (!from || !from->has_label(label)) {
            ADD_FAILURE() << "the cursor is not on " << label << ": " << ui.describe();
            return went;
        }
        const auto tooltip = wait_for_tooltip(ui);
        if (!tooltip) {
            ADD_FAILURE() << "the cursor resting on " << label << " shows its tooltip";
            return went;
        }
        EXPECT_FALSE(overlap(tooltip->rect, from->rect)) << "the focused control stays visible";
        expect_tabs_free(ui, tooltip->rect, d.name);
        go(ui, d, pad);
        const auto to = focused_item(ui);
        if (!to || to->id == from->id) {
            went[d.name] = "";
            continue;
        }
        went[d.name] = to->label;
        EXPECT_FALSE(overlap(tooltip->rect, to->rect)) << "the tooltip covered " << to->label;
        go(ui, directions[d.opposite], pad);
        for (int step = 0; step < 3 && !(focused_item(ui) && focused_item(ui)->has_label(label)); ++step) {
            go(ui, directions[d.opposite], pad);
        }
    }
    return went;
}

// After the chooser a gamepad player opened from the BIOS card closes, the
// cursor is back on that card, right under the tabs in the menu look; its
// tooltip leaves the Saturn card to its right and the card below free.
TEST(TooltipUi, BiosTooltipAfterTheChooserClosesLeavesTheCardsAroundItFree) {
    HarnessOptions options = saturn_installed(false);
    options.gamepad_at_start = true;
    PageHarness ui(options);
    ui.move_mouse(1.0f, 1.0f);
    ui.frame(2);
    ui.wizard().show_page(setup::Page::files);
    ui.frame(2);
    for (int step = 0; step < 6 && !(focused_item(ui) && focused_item(ui)->has_label("Choose BIOS ZIP")); ++step) {
        ui.gamepad_button(step == 0 ? SDL_GAMEPAD_BUTTON_DPAD_DOWN : SDL_GAMEPAD_BUTTON_DPAD_UP);
    }
    ASSERT_TRUE(focused_item(ui) && focused_item(ui)->has_label("Choose BIOS ZIP")) << ui.describe();
    ui.wizard().controller_mode = true;
    ui.gamepad_button(SDL_GAMEPAD_BUTTON_SOUTH);
    ui.frame(2);
    ASSERT_TRUE(ui.wizard().picker_open) << "the gamepad opens the launcher's own chooser";
    ui.gamepad_button(SDL_GAMEPAD_BUTTON_EAST);
    ui.frame(2);
    ASSERT_FALSE(ui.wizard().picker_open);

    const auto went = expect_way_clear(ui, "Choose BIOS ZIP", true);
    EXPECT_EQ(went.at("right"), "Choose Saturn disc folder");
    EXPECT_EQ(went.at("down"), "Choose Arcade Game ZIP");
}

TEST(TooltipUi, RecordArcadeTooltipLeavesTheControlBelowFree) {
    PageHarness ui(saturn_installed(false));
    ui.wizard().arcade_installed = true;
    ui.move_mouse(1.0f, 1.0f);
    ui.frame(2);
    ui.wizard().show_page(setup::Page::replays);
    ui.frame(2);
    ASSERT_TRUE(focus_with_keys(ui, "Record Arcade")) << ui.describe();
    const auto went = expect_way_clear(ui, "Record Arcade", false);
    EXPECT_EQ(went.at("right"), "Record Saturn");
    EXPECT_EQ(went.at("down"), "Import replay...");
}

TEST(TooltipUi, SlowdownTooltipLeavesTheDifficultyAboveFree) {
    PageHarness ui(saturn_installed(false));
    ui.move_mouse(1.0f, 1.0f);
    ui.frame(2);
    ui.wizard().show_page(setup::Page::game_settings);
    ui.frame(2);
    ASSERT_TRUE(focus_with_keys(ui, "Original")) << ui.describe();
    const auto went = expect_way_clear(ui, "Original", false);
    const auto& levels = vosca_difficulty::compact_names;
    EXPECT_NE(std::find(levels.begin(), levels.end(), went.at("up")), levels.end())
        << "up from Slowdown goes to a difficulty level, not " << went.at("up");
}

// The switches of the HUD and Graphics pages show their help through the
// kit's placement too: with the keys on them, the help leaves the controls
// around them and the tabs free (the input delay help, wider than the window
// on one line, covered its own switch).
TEST(TooltipUi, SwitchTooltipsOfTheHudAndGraphicsPagesLeaveTheWayClear) {
    const struct {
        setup::Page page;
        const char* label;
    } cases[] = {
        {setup::Page::hud, "Show hitboxes"},
        {setup::Page::graphics, vosca_input_delay::label},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PageHarness ui(saturn_installed(false));
        ui.move_mouse(1.0f, 1.0f);
        ui.frame(2);
        ui.wizard().show_page(c.page);
        ui.frame(2);
        const auto on_switch = [&] {
            const auto item = ui.find(c.label);
            return item && item->focused;
        };
        ui.press(SDLK_DOWN);
        for (int step = 0; step < 30 && !on_switch(); ++step) ui.press(SDLK_DOWN);
        ASSERT_TRUE(on_switch()) << ui.describe();
        const auto went = expect_way_clear(ui, c.label, false);
        EXPECT_NE(went.at("up") + went.at("down"), "") << "the switch has a control above or below it";
    }
}

// The header's link to the official website shows its address as every
// other tooltip is shown: clear of the tab bar right under the header, for
// the pointer and the keys alike.
TEST(TooltipUi, WebsiteLinkTooltipLeavesTheTabsFreeInBothLooks) {
    for (const bool menu_look : {false, true}) {
        SCOPED_TRACE(menu_look ? "menu look" : "set-up look");
        PageHarness ui(menu_look ? saturn_installed(false) : HarnessOptions{});
        ui.move_mouse(1.0f, 1.0f);
        ui.frame(2);
        const auto link = ui.find("Official website");
        ASSERT_TRUE(link) << ui.describe();

        ui.move_mouse(link->rect.centre_x(), link->rect.centre_y());
        auto tooltip = wait_for_tooltip(ui);
        ASSERT_TRUE(tooltip) << "the pointer resting on the link shows its address";
        EXPECT_FALSE(overlap(tooltip->rect, link->rect)) << "pointer: the link stays visible";
        expect_tabs_free(ui, tooltip->rect, "pointer");

        // The keyboard cursor walked over to the link with the arrow keys.
        ui.click_at(1.0f, 1.0f);
        ui.frame(2);
        const auto on_link = [&] { return ui.find("Official website")->focused; };
        for (int step = 0; step < 30 && !on_link(); ++step) {
            const auto at = focused_item(ui);
            if (!at) {
                ui.press(SDLK_DOWN);
                continue;
            }
            const float dx = link->rect.centre_x() - at->rect.centre_x();
            const float dy = link->rect.centre_y() - at->rect.centre_y();
            const SDL_Keycode across = dx < 0 ? SDLK_LEFT : SDLK_RIGHT;
            ui.press(std::abs(dy) > at->rect.h / 2 ? (dy < 0 ? SDLK_UP : SDLK_DOWN) : across);
            const auto moved = focused_item(ui);
            if (moved && moved->id == at->id) ui.press(across);
        }
        ASSERT_TRUE(on_link()) << ui.describe();
        tooltip = wait_for_tooltip(ui);
        ASSERT_TRUE(tooltip) << "the keyboard cursor resting on the link shows its address";
        EXPECT_FALSE(overlap(tooltip->rect, link->rect)) << "keys: the link stays visible";
        expect_tabs_free(ui, tooltip->rect, "keys");
    }
}

TEST(TooltipUi, ScoringTooltipLeavesPlayFree) {
    PageHarness ui(saturn_installed(false));
    ui.frame(2);
    ASSERT_EQ(ui.wizard().page, setup::Page::ready);
    const auto fixed = ui.find("Fixed");
    const auto play = ui.find("Play (Saturn)");
    ASSERT_TRUE(fixed && play) << ui.describe();
    ui.move_mouse(fixed->rect.centre_x(), fixed->rect.centre_y());
    const auto tooltip = wait_for_tooltip(ui);
    ASSERT_TRUE(tooltip);
    EXPECT_FALSE(overlap(tooltip->rect, play->rect)) << "the Play button stays visible";
    EXPECT_FALSE(overlap(tooltip->rect, fixed->rect));
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    EXPECT_GE(tooltip->rect.x, 0.0f);
    EXPECT_GE(tooltip->rect.y, 0.0f);
    EXPECT_LE(tooltip->rect.x + tooltip->rect.w, display.x);
    EXPECT_LE(tooltip->rect.y + tooltip->rect.h, display.y);
}

std::string to_utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The lines of text the last frame drew in the window named `name`, read
// back from its glyph quads (blanks draw nothing, so they are missing).
std::vector<std::string> drawn_lines(const char* name) {
    std::map<std::pair<float, float>, const ImFontGlyph*> glyphs;
    ImFontAtlasBuilder* builder = ImGui::GetIO().Fonts->Builder;
    for (int i = 0; i < builder->BakedPool.Size; ++i) {
        for (const ImFontGlyph& glyph : builder->BakedPool[i].Glyphs) {
            if (glyph.Visible) glyphs[{glyph.U0, glyph.V0}] = &glyph;
        }
    }
    std::map<int, std::vector<std::pair<float, char32_t>>> rows;  // baseline -> (x, character)
    const ImDrawData* data = ImGui::GetDrawData();
    for (const ImDrawList* list : data->CmdLists) {
        if (list->_OwnerName == nullptr || std::string(list->_OwnerName) != name) continue;
        const auto& v = list->VtxBuffer;
        for (int i = 0; i + 3 < v.Size; ++i) {
            const auto found = glyphs.find({v[i].uv.x, v[i].uv.y});
            if (found == glyphs.end()) continue;
            const ImFontGlyph& g = *found->second;
            if (v[i + 2].uv.x != g.U1 || v[i + 2].uv.y != g.V1) continue;
            rows[static_cast<int>(std::lround(v[i].pos.y - g.Y0))].push_back({v[i].pos.x, g.Codepoint});
            i += 3;
        }
    }
    std::vector<std::string> lines;
    for (auto& [y, row] : rows) {
        std::sort(row.begin(), row.end());
        std::string line;
        for (const auto& [x, c] : row) line += to_utf8(c);
        lines.push_back(line);
    }
    return lines;
}

// The lines the toolkit's own word wrap would make of `text` at `width`.
std::vector<std::string> toolkit_lines(const std::string& text, float width) {
    ImFont* font = ImGui::GetIO().FontDefault != nullptr ? ImGui::GetIO().FontDefault : ImGui::GetIO().Fonts->Fonts[0];
    const float size = ImGui::GetStyle().FontSizeBase;
    std::vector<std::string> lines;
    const char* s = text.data();
    const char* end = s + text.size();
    while (s < end) {
        const char* eol = font->CalcWordWrapPosition(size, s, end, width);
        if (eol == s) ++eol;
        lines.emplace_back(s, eol);
        s = eol;
        while (s < end && *s == ' ') ++s;
    }
    return lines;
}

std::string without_blanks(std::string text) {
    std::erase(text, ' ');
    return text;
}

// Draws an anchor button and `tooltip` after every page, as a page would.
class TooltipOverlay {
public:
    explicit TooltipOverlay(std::function<void()> tooltip) : draw(std::move(tooltip)) {
        ImGuiContextHook hook;
        hook.Type = ImGuiContextHookType_EndFramePre;
        hook.Callback = [](ImGuiContext*, ImGuiContextHook* self) {
            static_cast<TooltipOverlay*>(self->UserData)->run();
        };
        hook.UserData = this;
        id = ImGui::AddContextHook(ImGui::GetCurrentContext(), &hook);
    }
    ~TooltipOverlay() { ImGui::RemoveContextHook(ImGui::GetCurrentContext(), id); }
    TooltipOverlay(const TooltipOverlay&) = delete;
    TooltipOverlay& operator=(const TooltipOverlay&) = delete;

private:
    void run() {
        ImGui::SetNextWindowPos(ImVec2(20, 400));
        if (ImGui::Begin("Tooltip check", nullptr,
                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize)) {
            ImGui::Button("anchor");
            draw();
        }
        ImGui::End();
        // This hook runs after the frame loop drew the frame's tooltips.
        setup::draw_tooltips();
    }

    std::function<void()> draw;
    ImGuiID id = 0;
};

const char* const scoring_sentences[] = {
    "Fixed restores skipped bomb bonuses, caps each at 32,000, and lets you carry more than seven bombs.",
    "修正版は抜けていたボムボーナスを復元します。1回の上限は32,000点で、ボムを8個以上持てます。",
};

void expect_number_whole(const std::vector<std::string>& lines, const char* sentence) {
    std::string all;
    for (const auto& line : lines) {
        all += line;
        EXPECT_FALSE(line.ends_with("32,")) << line;
        EXPECT_FALSE(line.starts_with("000")) << line;
    }
    EXPECT_NE(all.find(without_blanks(sentence)), std::string::npos) << "the whole sentence is drawn";
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("32,000") != std::string::npos; }));
}

TEST(TooltipUi, WrappedTooltipKeepsANumberWholeWhereTheToolkitWouldSplitIt) {
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese" : "English");
        const char* sentence = scoring_sentences[japanese ? 1 : 0];
        PageHarness ui(saturn_installed(japanese));
        ui.frame(2);
        // The widest width at which the toolkit's own wrap ends a line with "32,".
        float width = 0;
        for (float w = 600; w >= 120 && width == 0; w -= 1) {
            const auto naive = toolkit_lines(sentence, w);
            if (std::any_of(naive.begin(), naive.end(), [](const std::string& l) { return l.ends_with("32,"); })) {
                width = w;
            }
        }
        ASSERT_GT(width, 0.0f) << "no width splits the number: the case shows nothing";

        TooltipOverlay overlay([&] { setup::show_tooltip(sentence, width); });
        ui.frame(3);
        const auto tooltip = shown_tooltip(ui);
        ASSERT_TRUE(tooltip);
        const auto lines = drawn_lines(tooltip->label.c_str());
        ASSERT_GE(lines.size(), 2u);
        expect_number_whole(lines, sentence);
    }
}

TEST(TooltipUi, ScoringTooltipShowsTheBonusCapWholeInBothLanguages) {
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese" : "English");
        PageHarness ui(saturn_installed(japanese));
        ui.frame(2);
        const auto fixed = ui.find("###scoring-fixed");
        ASSERT_TRUE(fixed) << ui.describe();
        ui.move_mouse(fixed->rect.centre_x(), fixed->rect.centre_y());
        const auto tooltip = wait_for_tooltip(ui);
        ASSERT_TRUE(tooltip);
        const auto lines = drawn_lines(tooltip->label.c_str());
        ASSERT_GE(lines.size(), 3u) << "the tooltip is drawn over several lines";
        expect_number_whole(lines, scoring_sentences[japanese ? 1 : 0]);
    }
}

// `text` as the interface faces draw it, without the blanks, which draw
// nothing: a character no face has shows as the fallback glyph.
std::string as_drawn(std::string_view text) {
    ImFont* font = ImGui::GetIO().FontDefault != nullptr ? ImGui::GetIO().FontDefault : ImGui::GetIO().Fonts->Fonts[0];
    std::string out;
    for (const char* s = text.data(); s < text.data() + text.size();) {
        unsigned int c = 0;
        s += ImTextCharFromUtf8(&c, s, text.data() + text.size());
        if (c == ' ') continue;
        out += to_utf8(font->IsGlyphInFont(static_cast<ImWchar>(c)) ? c : font->FallbackChar);
    }
    return out;
}

// Moves the keyboard cursor down the page, then up, until it rests on
// `label`; at least one step, so the cursor is the keyboard's (the launcher
// may have put its focus there already).
bool walk_to(PageHarness& ui, const char* label) {
    const auto on = [&] {
        const auto item = ui.find(label);
        return item && item->focused;
    };
    ui.press(SDLK_DOWN);
    for (const SDL_Keycode key : {SDLK_DOWN, SDLK_UP}) {
        for (int step = 0; step < 40 && !on(); ++step) ui.press(key);
    }
    return on();
}

// At the launcher's smallest window and at 640x480 the long help of the
// Replays and HUD pages wraps to the room the window gives: the tooltip lies
// inside the window and draws its whole text, and it still leaves its item,
// the controls around it and the tabs free.
TEST(TooltipUi, LongTooltipsWrapInsideTheSmallestWindowsAndLeaveTheWayClear) {
    const char* record = "Starts a fresh game with separate scores. Quit the game to finish recording.";
    const struct {
        setup::Page page;
        const char* walk_to;  // where the keys go first
        SDL_Keycode then;     // a last step to the control, or none
        const char* label;
        const char* help;
    } cases[] = {
        {setup::Page::replays, "Record Arcade", SDLK_UNKNOWN, "Record Arcade", record},
        {setup::Page::replays, "Record Arcade", SDLK_RIGHT, "Record Saturn", record},
        {setup::Page::hud, "Show hitboxes", SDLK_UNKNOWN, "Show hitboxes",
         "Show attack and damage areas. F10 switches this on or off during play."},
        {setup::Page::hud, "Boss health", SDLK_UNKNOWN, "Boss health",
         "Gold bars marked BOSS show the main health. Short blue bars show each part\u2019s health."},
    };
    for (const ImVec2 size : {ImVec2(560, 470), ImVec2(640, 480)}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.label) + " at " + std::to_string(static_cast<int>(size.x)) + "x" +
                         std::to_string(static_cast<int>(size.y)));
            PageHarness ui(saturn_installed(false));
            ui.wizard().arcade_installed = true;
            SDL_SetWindowSize(ui.window(), static_cast<int>(size.x), static_cast<int>(size.y));
            ui.move_mouse(1.0f, 1.0f);
            ui.frame(2);
            ASSERT_EQ(ImGui::GetIO().DisplaySize.x, size.x);
            ASSERT_EQ(ImGui::GetIO().DisplaySize.y, size.y);
            ui.wizard().show_page(c.page);
            ui.frame(2);
            ASSERT_TRUE(walk_to(ui, c.walk_to)) << ui.describe();
            if (c.then != SDLK_UNKNOWN) ui.press(c.then);
            ASSERT_TRUE(focused_item(ui) && focused_item(ui)->has_label(c.label)) << ui.describe();

            const auto tooltip = wait_for_tooltip(ui);
            ASSERT_TRUE(tooltip) << "the keyboard cursor resting on the control shows its help";
            EXPECT_GE(tooltip->rect.x, 0.0f);
            EXPECT_GE(tooltip->rect.y, 0.0f);
            EXPECT_LE(tooltip->rect.x + tooltip->rect.w, size.x) << "the help ends inside the window";
            EXPECT_LE(tooltip->rect.y + tooltip->rect.h, size.y) << "the help ends inside the window";
            std::string drawn;
            for (const std::string& line : drawn_lines(tooltip->label.c_str())) drawn += line;
            EXPECT_EQ(drawn, as_drawn(c.help)) << "the whole help is drawn, nothing cut";
            expect_way_clear(ui, c.label, false);
        }
    }
}

}  // namespace
