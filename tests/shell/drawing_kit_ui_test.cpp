// The drawing kit inside real ImGui frames (no graphics: a context with a
// display size and the launcher's style): the menu look's pushes and pops stay
// balanced, outside text is drawn as it is, option rows and the tooltip combo
// answer the pointer, and buttons and legends draw in the right look and font.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>  // only to read the style stacks and find the tooltip window

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

#include "shell/drawing_kit.h"
#include "shell/launcher_look.h"
#include "shell/menu_art.h"
#include "shell/wizard.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// Each test gets its own ImGui context, wizard and temporary folder, so style stacks, hover timers
// and open lists do not carry over from one test to the next. Tests set the mouse field and queue
// presses or keys, then call frame, which feeds them to ImGui and draws one whole frame.
class KitFrames : public testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<setup::Wizard> wizard;
    ImGuiContext* context = nullptr;
    // This is ImGui's own value for no pointer, so nothing is hovered until a test moves the
    // mouse.
    ImVec2 mouse{-FLT_MAX, -FLT_MAX};

    void SetUp() override {
        std::filesystem::create_directories(dir / "data");
        wizard = std::make_unique<setup::Wizard>(
            nullptr, setup::Paths{dir / "data", dir / "install" / "Game" / "VoscaKelpa", dir / "install" / "none.ttf"});
        context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // Without an ini file ImGui neither loads nor saves window state, so runs do not affect
        // each other.
        io.IniFilename = nullptr;
        // Keyboard navigation is what lets Escape close an open list, which the combo test relies
        // on.
        io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
        // With this flag NewFrame does not ask for a font atlas built beforehand. No renderer runs
        // here, so nothing is uploaded.
        io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
        io.DisplaySize = ImVec2(960, 660);
        // A fixed step makes time depend on the frame count alone: 60 frames are one second to
        // ImGui, however fast the test runs.
        io.DeltaTime = 1.0f / 60.0f;
        setup::apply_launcher_style();
    }
    // This runs before the fixture's members are destroyed, so the wizard outlives the context.
    void TearDown() override { ImGui::DestroyContext(context); }

    // The public API does not tell how deep the stacks are, so both helpers read the current
    // context's internals.
    static int colours() { return GImGui->ColorStack.Size; }
    static int vars() { return GImGui->StyleVarStack.Size; }

    // One frame; `body` runs inside a window `width` pixels wide at (0, 0).
    template <class Body>
    void frame(Body&& body, float width = 960) {
        // Queued before NewFrame, because NewFrame turns the queue into the input that this
        // frame's widgets see.
        ImGui::GetIO().AddMousePosEvent(mouse.x, mouse.y);
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(width, 660));
        ImGui::Begin("kit", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        body();
        ImGui::End();
        // As the launcher's frame loop does: the kit draws a frame's tooltips at its end.
        setup::draw_tooltips();
        ImGui::Render();
    }
    // Only queues the change, which the next frame picks up. A click is therefore a press, a
    // frame, a release and another frame.
    void press(ImGuiMouseButton button, bool down) { ImGui::GetIO().AddMouseButtonEvent(button, down); }
    void key(ImGuiKey k, bool down) { ImGui::GetIO().AddKeyEvent(k, down); }
};

ImVec2 centre(ImVec2 a, ImVec2 b) { return ImVec2((a.x + b.x) / 2, (a.y + b.y) / 2); }

// Even frames use the menu look and odd ones the set-up look, and each draws the same widgets. A
// push without its pop shows up in the checks at the end of that same frame.
TEST_F(KitFrames, MenuStyleStaysBalancedOverManyFramesInBothLooks) {
    int mode = 0;
    const ImVec4 base_window = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    const float base_rounding = ImGui::GetStyle().FrameRounding;
    for (int n = 0; n < 120; ++n) {
        const bool menu_look = n % 2 == 0;
        // Keeps the wizard's own state in step with the look the guard is given below.
        wizard->saturn_installed = menu_look;
        ImGui::GetIO().AddMousePosEvent(mouse.x, mouse.y);
        ImGui::NewFrame();
        const int colours_before = colours();
        const int vars_before = vars();
        {
            // The guard pushes in its constructor and pops in its destructor. The enclosing block
            // ends its life before the balance checks and before Render. With false it pushes
            // nothing, and its count is 0.
            setup::menu::Style style(menu_look);
            EXPECT_EQ(style.applied, menu_look);
            EXPECT_EQ(style.count, menu_look ? setup::menu::style_colour_count : 0);
            EXPECT_EQ(colours(), colours_before + style.count);
            EXPECT_EQ(vars(), vars_before + (menu_look ? setup::menu::style_var_count : 0));
            const ImVec4 window = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
            if (menu_look) {
                // Colours are compared in packed 8-bit form, so small float differences do not
                // matter.
                EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(window), IM_COL32(0, 8, 24, 255));
                EXPECT_EQ(ImGui::GetStyle().FrameRounding, 0.0f);
            } else {
                EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(window), ImGui::ColorConvertFloat4ToU32(base_window));
            }
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(960, 660));
            ImGui::Begin("kit", nullptr, ImGuiWindowFlags_NoDecoration);
            setup::body_text("Body text", setup::muted);
            setup::setting_label("Mode");
            // True means the list is open, and only then may EndCombo be called. The pointer is
            // nowhere in this test, so the list stays closed.
            if (setup::combo_with_tooltip("##mode", "Windowed", "How the game fills the screen", 0)) {
                ImGui::Selectable("Windowed");
                ImGui::EndCombo();
            }
            vosca_menu::option_row<2>("Two", mode, {"Off", "On"}, "tip");
            vosca_menu::option_row<3>("Three", mode, {"Off", "On", "Adaptive"}, nullptr);
            wizard->button("Primary", true);
            wizard->button("Plain");
            const setup::menu::Art art{wizard->game_font, wizard->game_icon_tile};
            // Selection changes every third frame and the look every second one, so frames 0 to 3
            // already cover all four pairs of look and selection.
            art.button("Play###quick-play", ImVec2(94, 35), n % 3 == 0, 2, true);
            art.button("\xE3\x83\x97###jp", ImVec2(94, 35), false, 3, false);
            art.legend(ImVec2(0, 0), ImVec2(200, 40), "MAIN MENU", 3, true, false, false);
            ImGui::End();
        }
        EXPECT_EQ(colours(), colours_before) << "frame " << n;
        EXPECT_EQ(vars(), vars_before) << "frame " << n;
        ImGui::Render();
    }
    // Both stacks must be empty after the last frame, and the base colour and rounding must be
    // back at the values read before the first.
    EXPECT_EQ(colours(), 0);
    EXPECT_EQ(vars(), 0);
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(ImGui::GetStyle().Colors[ImGuiCol_WindowBg]),
              ImGui::ColorConvertFloat4ToU32(base_window));
    EXPECT_EQ(ImGui::GetStyle().FrameRounding, base_rounding);
}

// Unwinding destroys the guard before EXPECT_THROW catches the exception, so both stacks are
// already empty at the checks that follow.
TEST_F(KitFrames, MenuStyleIsPoppedWhenAnExceptionLeavesTheFrame) {
    ImGui::NewFrame();
    EXPECT_THROW(
        {
            setup::menu::Style style(true);
            ASSERT_EQ(colours(), setup::menu::style_colour_count);
            throw std::runtime_error("a page failed");
        },
        std::runtime_error);
    EXPECT_EQ(colours(), 0);
    EXPECT_EQ(vars(), 0);
    ImGui::Render();
}

TEST_F(KitFrames, ReleasedMenuStyleLeavesThePoppingToItsCaller) {
    ImGui::NewFrame();
    {
        setup::menu::Style style(true);
        // The count has to be read before release, which sets it to 0.
        ImGui::PopStyleColor(style.count);
        ImGui::PopStyleVar(setup::menu::style_var_count);
        style.release();
        EXPECT_EQ(style.count, 0);
        EXPECT_FALSE(style.applied);
        // Something the caller pushed after popping the look must survive the guard.
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(1, 2, 3, 255));
    }
    // One colour is left, the one pushed after release. A destructor that still popped would take
    // it away and leave 0.
    EXPECT_EQ(colours(), 1);
    EXPECT_EQ(vars(), 0);
    ImGui::PopStyleColor();
    ImGui::Render();
}

TEST_F(KitFrames, OutsideTextIsDrawnAsItIsNeverAsAFormat) {
    const char* text = "100% sure: %s %d %n";
    frame([&] {
        setup::body_text(text, setup::error_color);
        // CalcTextSize measures the characters as written, percent signs included. Had the text
        // been expanded as a format, the drawn width would differ.
        EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().x, ImGui::CalcTextSize(text).x);
        const float x0 = ImGui::GetCursorScreenPos().x;
        setup::setting_label(text);
        // The label is too long for the minimum column of 164, so the widget starts one item
        // spacing after the label's end.
        EXPECT_FLOAT_EQ(ImGui::GetCursorScreenPos().x,
                        x0 + ImGui::CalcTextSize(text).x + ImGui::GetStyle().ItemSpacing.x);
        ImGui::Dummy(ImVec2(10, 10));  // a settings row always ends with its widget
    });
}

TEST_F(KitFrames, BodyTextWrapsAtTheWindowEdge) {
    // There is no space to break at, so the wrap has to split the word itself.
    const std::string long_text(400, 'w');
    frame(
        [&] {
            setup::body_text(long_text, setup::muted);
            // More than two line heights means at least three lines.
            EXPECT_GT(ImGui::GetItemRectSize().y, 2 * ImGui::GetTextLineHeight());
            EXPECT_LE(ImGui::GetItemRectMax().x, ImGui::GetWindowPos().x + ImGui::GetWindowWidth());
        },
        300);
}

TEST_F(KitFrames, SettingLabelPutsTheWidgetInTheColumnAndFillsTheRow) {
    frame([&] {
        const float x0 = ImGui::GetCursorScreenPos().x;
        const float right = x0 + ImGui::GetContentRegionAvail().x;
        setup::setting_label("Vol");
        // Read after the label, so this is the height at which the label leaves the cursor for its
        // widget.
        const float y = ImGui::GetCursorScreenPos().y;
        static int volume = 5;
        ImGui::SliderInt("##volume", &volume, 0, 10);
        // "Vol" is short, so the column keeps its minimum width of 164.
        EXPECT_FLOAT_EQ(ImGui::GetItemRectMin().x, x0 + 164);
        EXPECT_FLOAT_EQ(ImGui::GetItemRectMin().y, y) << "same line as the label";
        EXPECT_NEAR(ImGui::GetItemRectMax().x, right, 1.0f) << "width -1: up to the row's end";
    });
}

TEST_F(KitFrames, OptionRowPlacesRadiosAsPlannedAndReportsOnlyRealChanges) {
    int value = 0;
    const std::array<const char*, 3> names = {"Low", "Medium", "High"};
    bool changed = false;
    ImVec2 last_min, last_max;
    float label_y = 0;
    const auto draw = [&] {
        label_y = ImGui::GetCursorScreenPos().y;
        // The call stands to the left of the ||, so the row is drawn in each frame even once
        // changed is true. The flag then gathers changes over several frames.
        changed = vosca_menu::option_row("Quality", value, names, "How much detail") || changed;
        // ImGui reports the rectangle of the item submitted last, which here is the radio button
        // of the last choice.
        last_min = ImGui::GetItemRectMin();
        last_max = ImGui::GetItemRectMax();
    };
    frame(draw);
    EXPECT_FLOAT_EQ(last_min.y, label_y) << "a wide window keeps the row on one line";
    frame(draw, 330);
    EXPECT_GT(last_min.y, label_y) << "a narrow window moves choices to later lines";

    // Click the last choice: changed once, value 2.
    mouse = centre(last_min, last_max);
    // The pointer rests on the choice for one frame before the press. Its target was measured in a
    // window 330 wide, so the click frames must keep that width.
    frame(draw, 330);
    press(ImGuiMouseButton_Left, true);
    frame(draw, 330);
    press(ImGuiMouseButton_Left, false);
    frame(draw, 330);
    EXPECT_TRUE(changed);
    EXPECT_EQ(value, 2);
    // Clicking the chosen one again changes nothing.
    changed = false;
    // ImGui's RadioButton reports a click even on the button already chosen, so option_row has to
    // tell a click from a change.
    press(ImGuiMouseButton_Left, true);
    frame(draw, 330);
    press(ImGuiMouseButton_Left, false);
    frame(draw, 330);
    EXPECT_FALSE(changed);
    EXPECT_EQ(value, 2);
}

TEST_F(KitFrames, ComboTooltipStaysQuietAfterTheListClosesUntilThePointerLeaves) {
    bool open = false;
    ImVec2 combo_min, combo_max;
    const auto draw = [&] {
        open = setup::combo_with_tooltip("Mode", "Windowed", "How the game fills the screen", 0);
        if (open) {
            ImGui::Selectable("Windowed");
            ImGui::Selectable("Full screen");
            ImGui::EndCombo();
        } else {
            // Recorded only while the list is closed, since with it open the last item is no
            // longer the combo itself.
            combo_min = ImGui::GetItemRectMin();
            combo_max = ImGui::GetItemRectMax();
        }
    };
    const auto tooltip_shown = [] {
        // This is the name ImGui gives its first tooltip window. The window object stays around
        // once created, so only Active tells whether it was submitted in the latest frame.
        const ImGuiWindow* window = ImGui::FindWindowByName("##Tooltip_00");
        return window != nullptr && window->Active;
    };
    // Hovers for `frames` frames; true when the tooltip showed in any of them.
    const auto hover = [&](int frames) {
        bool shown = false;
        for (int i = 0; i < frames; ++i) {
            frame(draw);
            shown = shown || tooltip_shown();
        }
        return shown;
    };

    // The first frame only finds out where the combo is, so that the pointer can be put on it.
    frame(draw);
    mouse = centre(combo_min, combo_max);
    EXPECT_TRUE(hover(60)) << "resting on the combo shows its tooltip";

    // The list opens in the frame that sees the release, not in the one that sees the press.
    press(ImGuiMouseButton_Left, true);
    frame(draw);
    press(ImGuiMouseButton_Left, false);
    frame(draw);
    ASSERT_TRUE(open);
    EXPECT_FALSE(tooltip_shown()) << "no tooltip over an open list";

    // Escape closes the list without moving the pointer, which is the case where a tooltip could
    // pop up again at once.
    key(ImGuiKey_Escape, true);
    frame(draw);
    key(ImGuiKey_Escape, false);
    frame(draw);
    ASSERT_FALSE(open);
    EXPECT_FALSE(hover(60)) << "the pointer never left the combo after the list closed";

    // Leaving the combo for a single frame is enough to let the tooltip show again.
    mouse = ImVec2(900, 600);
    frame(draw);
    mouse = centre(combo_min, combo_max);
    EXPECT_TRUE(hover(60)) << "after one frame away the tooltip is back";
}

// The colour of the first vertex drawn (the button's frame) and of the last
// (its label) in the current window since `from`.
std::pair<ImU32, ImU32> frame_and_text_colour(int from) {
    // Call this right after the button: anything drawn later in the window would supply the last
    // vertex instead. At least one vertex must have been added since from.
    const ImDrawList* list = ImGui::GetWindowDrawList();
    return {list->VtxBuffer[from].col, list->VtxBuffer.back().col};
}

TEST_F(KitFrames, PrimaryButtonColoursFollowTheLook) {
    frame([&] {
        const ImU32 style_text = ImGui::GetColorU32(ImGuiCol_Text);
        const ImU32 style_button = ImGui::GetColorU32(ImGuiCol_Button);
        // The buffer's size before the button is drawn is the index of the button's first vertex.
        int from = ImGui::GetWindowDrawList()->VtxBuffer.Size;
        wizard->button("Plain", false);
        EXPECT_EQ(frame_and_text_colour(from), std::make_pair(style_button, style_text));

        from = ImGui::GetWindowDrawList()->VtxBuffer.Size;
        // The expected fill packs to red 82, green 41 and blue 27, for example 0.32 * 255 = 81.6,
        // rounded to 82.
        wizard->button("Import", true, ImVec2(120, 40));
        EXPECT_EQ(frame_and_text_colour(from),
                  std::make_pair(ImGui::ColorConvertFloat4ToU32(ImVec4(0.32f, 0.16f, 0.105f, 1.0f)), style_text))
            << "set-up look: warm fill, text unchanged";
        EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().x, 120);

        // No style guard is active here, so the blue and amber come from the button itself, which
        // reads the wizard's state when drawn.
        wizard->arcade_installed = true;
        from = ImGui::GetWindowDrawList()->VtxBuffer.Size;
        wizard->button("Import", true);
        EXPECT_EQ(frame_and_text_colour(from), std::make_pair(IM_COL32(0, 32, 96, 255), IM_COL32(248, 224, 64, 255)))
            << "menu look: blue fill, amber text";
    });
}

TEST_F(KitFrames, LegendDrawsTheGamesGlyphsElseTheStartupFont) {
    // The table holds 95 characters of 32 bytes, starting at the space (32), so 'A' (65) begins at
    // byte 33 * 32 = 1056. A byte holds two 4-bit pixels, and a pixel other than 0 is drawn.
    std::array<std::uint8_t, 3040> glyphs{};
    std::fill_n(glyphs.data() + ('A' - 32) * 32, 32, 0x99);  // 'A' solid: 64 squares
    std::array<std::uint8_t, 32> icon{};
    icon[0] = 0x80;  // one pixel
    // Counts the vertices a call adds. A lit pixel is one square of four vertices, hence the
    // factor 4 in the expected values.
    const auto vertices = [](const auto& draw) {
        const int before = ImGui::GetWindowDrawList()->VtxBuffer.Size;
        draw();
        return ImGui::GetWindowDrawList()->VtxBuffer.Size - before;
    };
    int startup_lit = 0;
    for (int i = 0; i < 32; ++i) {
        const std::uint8_t byte = menu_tiles::startup_font()[('A' - 32) * 32 + i];
        startup_lit += (byte >> 4 != 0) + ((byte & 0x0F) != 0);
    }
    frame([&] {
        // Built before the wizard has a font or an icon, yet the later legends must show both, so
        // it has to see changes to the wizard's members.
        const setup::menu::Art art{wizard->game_font, wizard->game_icon_tile};
        const auto legend = [&](bool icon_wanted) {
            // Text from "##" on is an ID and is not drawn, which leaves two glyphs.
            art.legend(ImVec2(10, 10), ImVec2(200, 40), "AA##id", 2, false, true, icon_wanted);
        };
        EXPECT_EQ(vertices([&] { legend(false); }), 2 * startup_lit * 4) << "no game font yet";
        wizard->game_font = glyphs;
        // Two solid glyphs make 2 * 64 * 4 = 512 vertices. The icon is asked for but none is held,
        // so it adds nothing; once held, its single pixel brings the count to 516.
        EXPECT_EQ(vertices([&] { legend(true); }), 2 * 64 * 4) << "the game's font; no icon held";
        wizard->game_icon_tile = icon;
        EXPECT_EQ(vertices([&] { legend(true); }), (2 * 64 + 1) * 4) << "with the icon tile";
        // A selected art button adds its amber bar to the frame, the glyphs and the icon.
        const int frame_only = vertices([&] { art.button("##empty", ImVec2(40, 30), false, 2, false); });
        // The unselected button with an empty label gives the vertices of the frame alone. The
        // selected one adds 4 for the bar and 516 for glyphs and icon.
        EXPECT_EQ(vertices([&] { art.button("AA", ImVec2(200, 30), true, 2, true); }),
                  frame_only + 4 + (2 * 64 + 1) * 4);
    });
}

}  // namespace
