// The headless page harness on the real launcher: frames are drawn from a
// temporary data folder, input reaches the wizard and the toolkit, virtual
// gamepads are opened, items and pixels can be read back.
#include "support/page_harness.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>  // context hooks, to draw widgets of the test's own over the page

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/types.h"
#include "shell/wizard.h"

namespace {

using setup::FrameLoop;
using testing_support::HarnessOptions;
using testing_support::PageHarness;

// Widgets of the test's own, submitted at the end of every frame over the
// launcher's page, so the item records, clicks and navigation are checked on
// known widgets whatever the pages draw. Destroy it before the harness.
class Overlay {
public:
    // Hooks the widgets into the current ImGui context, so the harness must already exist when an
    // overlay is made. ImGui takes a plain function pointer here, so the lambda captures nothing
    // and finds its object through UserData. That pointer is this very object, which is why
    // copying is deleted: a copy would remove the same hook a second time while the hook still
    // pointed at the first object.
    explicit Overlay(std::function<void()> widgets) : draw(std::move(widgets)) {
        ImGuiContextHook hook;
        hook.Type = ImGuiContextHookType_EndFramePre;
        hook.Callback = [](ImGuiContext*, ImGuiContextHook* self) { static_cast<Overlay*>(self->UserData)->run(); };
        hook.UserData = this;
        id = ImGui::AddContextHook(ImGui::GetCurrentContext(), &hook);
    }
    // Needs the context that the hook was added to. Declared after the harness in a test, the
    // overlay is destroyed first, while that context is still current.
    ~Overlay() { ImGui::RemoveContextHook(ImGui::GetCurrentContext(), id); }
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

private:
    // Runs from the hook just before ImGui ends the frame, after the page has submitted its own
    // widgets, so this window still belongs to the same frame.
    void run() {
        ImGui::SetNextWindowPos(ImVec2(300, 120));
        ImGui::SetNextWindowSize(ImVec2(360, 420));
        // Keeps keyboard and gamepad navigation in this window whatever the page focuses.
        ImGui::SetNextWindowFocus();
        // Begin may return false when nothing of the window would show; the widgets are then
        // skipped, but End has to be called either way.
        if (ImGui::Begin("Harness check", nullptr, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse))
            draw();
        ImGui::End();
    }

    // The tests pass lambdas that capture their local counters by reference, so those locals are
    // declared before the overlay and outlive it.
    std::function<void()> draw;
    ImGuiID id = 0;
};

// The launcher's own window: a shown window item that fills the display.
std::optional<testing_support::DrawnItem> launcher_window(const PageHarness& ui) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    for (const auto& item : ui.items()) {
        // One unit of slack absorbs rounding of the window size. The overlay's 360 x 420 window
        // cannot match on a display of at least 560 x 470.
        if (item.window && item.visible && item.rect.w >= display.x - 1 && item.rect.h >= display.y - 1) return item;
    }
    return std::nullopt;
}

HarnessOptions gamepad_at_start() {
    HarnessOptions options;
    options.gamepad_at_start = true;
    return options;
}

TEST(PageHarness, EmptyDataFolderDrawsTheFilesPage) {
    PageHarness ui;
    EXPECT_EQ(ui.frame(), FrameLoop::Pass::drawn);
    EXPECT_EQ(ui.wizard().page, setup::Page::files);
    EXPECT_EQ(ui.wizard().paths.data_folder, ui.data_folder());
    // The first start writes the online defaults: into this test's folder, nowhere else.
    EXPECT_TRUE(std::filesystem::exists(ui.data_folder() / "settings.ini"));

    EXPECT_GE(ImGui::GetIO().DisplaySize.x, 560.0f);
    EXPECT_GE(ImGui::GetIO().DisplaySize.y, 470.0f);
    EXPECT_TRUE(launcher_window(ui)) << ui.describe();
}

TEST(PageHarness, ReadPixelsShowMoreThanTheClearColour) {
    PageHarness ui;
    const auto image = ui.screenshot();
    int w = 0, h = 0;
    // Asks for the size in pixels, since on a high-density display it differs from the window's
    // logical size, and the screenshot is compared pixel for pixel.
    ASSERT_TRUE(SDL_GetWindowSizeInPixels(ui.window(), &w, &h));
    EXPECT_EQ(image.width, w);
    EXPECT_EQ(image.height, h);
    // Four bytes a pixel, multiplied as size_t. A wrong size stops the test here, before pixels
    // are read from the image.
    ASSERT_EQ(image.rgba.size(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // Bytes / 4 is the pixel count and / 2 is half of it: a 560 x 470 image has 263,200 pixels, so
    // more than 131,600 must differ from the clear colour.
    EXPECT_GT(image.count_not(testing_support::clear_colour), image.rgba.size() / 4 / 2)
        << "most of the window is drawn over the clear colour";

    testing_support::TempDir dir;
    ASSERT_TRUE(image.write_bmp(dir / "frame.bmp"));
    std::unique_ptr<SDL_Surface, decltype(&SDL_DestroySurface)> back(
        SDL_LoadBMP(testing_support::utf8(dir / "frame.bmp").c_str()), SDL_DestroySurface);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->w, image.width);
    EXPECT_EQ(back->h, image.height);
    Uint8 r = 0, g = 0, b = 0;
    // SDL converts from whatever format the loaded surface has, so only colours are compared. A
    // third of the way down is off the vertical middle, so a file written upside down would be
    // read at a different row.
    ASSERT_TRUE(SDL_ReadSurfacePixel(back.get(), image.width / 2, image.height / 3, &r, &g, &b, nullptr));
    const SDL_Color middle = image.at(image.width / 2, image.height / 3);
    EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({middle.r, middle.g, middle.b}));
}

TEST(PageHarness, MouseAndKeysReachTheWizardAndTheToolkit) {
    PageHarness ui(gamepad_at_start());
    ui.frame();
    // Starting in controller mode gives the mouse press below something to switch off.
    ASSERT_TRUE(ui.wizard().controller_mode);

    ui.move_mouse(123.0f, 45.0f);
    EXPECT_FLOAT_EQ(ImGui::GetIO().MousePos.x, 123.0f);
    EXPECT_FLOAT_EQ(ImGui::GetIO().MousePos.y, 45.0f);
    ui.mouse_button(true);
    EXPECT_TRUE(ImGui::IsMouseDown(ImGuiMouseButton_Left));
    EXPECT_FALSE(ui.wizard().controller_mode) << "a mouse press switches the launcher to mouse input";
    ui.mouse_button(false);
    EXPECT_FALSE(ImGui::IsMouseDown(ImGuiMouseButton_Left));

    ui.key(SDLK_A, true);
    EXPECT_TRUE(ImGui::IsKeyDown(ImGuiKey_A));
    // The release carries a modifier that the press did not have; the key must still come up.
    ui.key(SDLK_A, false, SDL_KMOD_LCTRL);
    EXPECT_FALSE(ImGui::IsKeyDown(ImGuiKey_A));
}

TEST(PageHarness, ItemsTellLabelsStatesAndClicksPressThem) {
    PageHarness ui;
    int presses = 0;
    int refused = 0;
    bool sound = false;
    // Declared after the harness and the counters, so it goes away before anything its hook or its
    // lambda uses.
    Overlay overlay([&] {
        if (ImGui::Button("Press me##primary")) ++presses;
        ImGui::BeginDisabled();
        if (ImGui::Button("Not now")) ++refused;
        ImGui::EndDisabled();
        ImGui::Checkbox("Sound", &sound);
        ImGui::SetNextItemWidth(120);
        if (ImGui::BeginCombo("##edition", "Saturn")) ImGui::EndCombo();
        ImGui::PushID("nested");
        // ImGui takes the id from "###" onwards, so the shown text can change with the checkbox
        // while the item stays the same.
        ImGui::Button(sound ? "Loud###volume" : "Quiet###volume");
        ImGui::PopID();
        if (ImGui::BeginTabBar("pages")) {
            if (ImGui::BeginTabItem("First")) ImGui::EndTabItem();
            if (ImGui::BeginTabItem("Second")) ImGui::EndTabItem();
            ImGui::EndTabBar();
        }
        // Far beyond the window's height of 420, so the button is submitted but clipped.
        ImGui::SetCursorPosY(1000);
        if (ImGui::Button("Far below")) ++presses;
    });
    // A new tab bar picks its selected tab in one frame and shows it in the next, so one frame
    // would be too few for the checks on First and Second.
    ui.frame(2);

    const auto press = ui.find("Press me");
    ASSERT_TRUE(press) << ui.describe();
    EXPECT_EQ(press->label, "Press me##primary");
    EXPECT_TRUE(press->visible);
    EXPECT_TRUE(press->enabled);
    EXPECT_EQ(ui.find("Press me##primary")->id, press->id);
    EXPECT_FALSE(ui.find("Not now")->enabled);
    EXPECT_EQ(ui.find("Sound")->checked, false);
    EXPECT_TRUE(ui.find("First")->selected);
    EXPECT_FALSE(ui.find("Second")->selected);
    EXPECT_TRUE(ui.find("Harness check")->window);
    // A combo box gives no label of its own: it is found by the id its label makes.
    const auto combo = ui.find("##edition");
    ASSERT_TRUE(combo) << ui.describe();
    EXPECT_EQ(combo->label, "##edition");
    EXPECT_TRUE(combo->visible);
    // An id can be worked out from any label, so a lookup by id must still fail when no drawn item
    // has it.
    EXPECT_FALSE(ui.find("##other-edition"));
    const auto volume = ui.find("###volume");
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->text, "Quiet");
    EXPECT_FALSE(ui.find("Nothing like this"));
    const auto below = ui.find("Far below");
    ASSERT_TRUE(below) << "an item outside its window is still recorded";
    EXPECT_FALSE(below->visible);
    EXPECT_FALSE(ui.click("Far below")) << "nothing to click on";
    EXPECT_FALSE(ui.click("Nothing like this"));

    ASSERT_TRUE(ui.click("Press me"));
    EXPECT_EQ(presses, 1);
    // The result of a click tells that there was a visible item to press, not that the widget
    // reacted: true here, false for the clipped button above.
    ASSERT_TRUE(ui.click("Not now"));
    EXPECT_EQ(refused, 0) << "a disabled button ignores the click";
    ASSERT_TRUE(ui.click("Sound"));
    EXPECT_TRUE(sound);
    EXPECT_EQ(ui.find("Sound")->checked, true);
    EXPECT_EQ(ui.find("###volume")->text, "Loud") << "the same item under its new shown text";
    EXPECT_EQ(ui.find("###volume")->id, volume->id);
    ASSERT_TRUE(ui.click("Second"));
    // ImGui applies a clicked tab when the bar is next laid out, so another frame is drawn before
    // the states are read.
    ui.frame();
    EXPECT_TRUE(ui.find("Second")->selected);
    EXPECT_FALSE(ui.find("First")->selected);
}

// Keyboard or gamepad: the navigation cursor is moved down to "Down" and
// the activation input pressed; only "Down" may count it.
void navigate_and_activate(PageHarness& ui, const std::function<void()>& step_down,
                           const std::function<void()>& activate) {
    int up = 0, down = 0;
    Overlay overlay([&] {
        if (ImGui::Button("Up")) ++up;
        if (ImGui::Button("Down")) ++down;
    });
    ui.frame(2);
    // Stops as soon as "Down" has focus, so it does not matter where the cursor starts. The limit
    // of four steps turns broken navigation into a failed check instead of an endless loop.
    for (int step = 0; step < 4 && !ui.find("Down")->focused; ++step) step_down();
    // A failed ASSERT leaves only this helper; the calling test carries on after it.
    ASSERT_TRUE(ui.find("Down")->focused) << ui.describe();
    EXPECT_FALSE(ui.find("Up")->focused);
    activate();
    EXPECT_EQ(down, 1);
    EXPECT_EQ(up, 0);
}

TEST(PageHarness, KeyboardNavigationPressesAButton) {
    PageHarness ui;
    navigate_and_activate(
        ui, [&] { ui.press(SDLK_DOWN); }, [&] { ui.press(SDLK_SPACE); });
}

TEST(PageHarness, TypedTextReachesTheFocusedInput) {
    PageHarness ui;
    char name[64] = "";
    Overlay overlay([&] { ImGui::InputText("Pilot name", name, sizeof name); });
    ui.frame(2);
    // The click gives the field keyboard focus, without which the typed text would not go into it.
    ASSERT_TRUE(ui.click("Pilot name"));
    ui.type_text("Aïko ");
    ui.type_text("7");
    EXPECT_STREQ(name, "Aïko 7");
    // Removes the "7" alone; the two-byte "ï" and the trailing space stay.
    ui.press(SDLK_BACKSPACE);
    EXPECT_STREQ(name, "Aïko ");
}

TEST(PageHarness, VirtualGamepadIsOpenedAndNavigates) {
    PageHarness ui;
    ui.frame();
    EXPECT_TRUE(ui.wizard().pads.empty());
    ui.attach_gamepad();
    ui.frame();
    EXPECT_EQ(ui.wizard().pads.size(), 1u);
    EXPECT_FALSE(ui.wizard().controller_mode) << "plugging a gamepad in is not yet using it";
    EXPECT_TRUE(ImGui::GetIO().BackendFlags & ImGuiBackendFlags_HasGamepad);

    // About nine tenths of the axis's full travel of 32767.
    ui.set_gamepad_axis(SDL_GAMEPAD_AXIS_LEFTX, 30000);
    ui.frame();
    EXPECT_TRUE(ui.wizard().controller_mode) << "a strong stick push is using the gamepad";
    // The stick is centred so that only the D-pad and the south button act in the navigation
    // below. The mouse press then leaves controller mode, so the last check can only pass through
    // those buttons.
    ui.set_gamepad_axis(SDL_GAMEPAD_AXIS_LEFTX, 0);
    ui.mouse_button(true);
    ui.mouse_button(false);
    ASSERT_FALSE(ui.wizard().controller_mode);

    navigate_and_activate(
        ui, [&] { ui.gamepad_button(SDL_GAMEPAD_BUTTON_DPAD_DOWN); },
        [&] { ui.gamepad_button(SDL_GAMEPAD_BUTTON_SOUTH); });
    EXPECT_TRUE(ui.wizard().controller_mode);
}

TEST(PageHarness, GamepadPluggedBeforeStartIsUsedAndItsRemovalSeen) {
    PageHarness ui(gamepad_at_start());
    // Checked before any frame is drawn: the gamepad is already open once the harness is built. It
    // also guards the begin() below against an empty map.
    ASSERT_EQ(ui.wizard().pads.size(), 1u);
    const SDL_JoystickID pad = ui.wizard().pads.begin()->first;
    EXPECT_TRUE(ui.wizard().controller_mode);
    EXPECT_EQ(ui.wizard().current_pad, pad);

    ui.detach_gamepad(pad);
    ui.frame();
    EXPECT_TRUE(ui.wizard().pads.empty());
    EXPECT_FALSE(ui.wizard().controller_mode);
}

TEST(PageHarness, CloseRequestSetsQuitRequested) {
    PageHarness ui;
    ui.frame();
    EXPECT_FALSE(ui.wizard().quit_requested);
    // No frame is asked for afterwards, so the flag must be set by the time the call returns.
    ui.request_close();
    EXPECT_TRUE(ui.wizard().quit_requested);
}

TEST(PageHarness, HarnessesFollowOneAnotherInOneProcess) {
    const char* outer = std::getenv("XDG_DATA_HOME");
    // Copied, because the pointer from getenv may not survive a change to the environment. An
    // unset variable and an empty one both count as "".
    const std::string outer_xdg = outer != nullptr ? outer : "";
    std::filesystem::path previous;
    for (int round = 0; round < 3; ++round) {
        bool prepared = false;
        HarnessOptions options;
        options.prepare = [&](const std::filesystem::path& data) {
            // Looked at before launcher.ini is written, which would make the folder non-empty. A
            // missing folder would throw here instead of counting as empty.
            prepared = std::filesystem::is_empty(data);
            testing_support::write_file(data / "launcher.ini", "[interface]\nlanguage = ja\n");
        };
        PageHarness ui(options);
        EXPECT_TRUE(prepared) << "the data folder is fresh and prepared before the wizard reads it";
        // Japanese comes from the launcher.ini written in prepare, so this also shows that the
        // file was there before the settings were read.
        EXPECT_TRUE(ui.wizard().japanese);
        EXPECT_NE(ui.data_folder(), previous);
        if (!previous.empty()) {
            EXPECT_FALSE(std::filesystem::exists(previous)) << "the last harness cleaned up";
        }
        EXPECT_EQ(ui.frame(), FrameLoop::Pass::drawn) << "round " << round;
        ASSERT_TRUE(launcher_window(ui)) << "round " << round;
        // Kept for the next round, since this harness is destroyed at the end of the loop body.
        previous = ui.data_folder();
    }
    // The loop checks only the folder of the round before, so the third one is checked here.
    EXPECT_FALSE(std::filesystem::exists(previous));
    const char* after = std::getenv("XDG_DATA_HOME");
    EXPECT_EQ(after != nullptr ? after : "", outer_xdg) << "the harness gives the environment back";
}

}  // namespace
