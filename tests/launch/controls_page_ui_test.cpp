// The Controls page in real frames with virtual gamepads: its columns, a
// capture started from a binding button and completed by a key, a button or
// a trigger through the event handler, the cancel and refusal inputs, the
// stick and trigger thresholds, unplugging, Quick Setup's panel, and the
// button that ends a capture pressing nothing else.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/preferences.h"
#include "shell/wizard.h"
#include "support/drawn_text.h"
#include "support/page_harness.h"
#include "support/settings_pages.h"

namespace {

namespace fs = std::filesystem;
using setup::Page;
using testing_support::DrawnItem;
using testing_support::HarnessOptions;
using testing_support::PageHarness;
using testing_support::read_file;
using testing_support::stored;
using testing_support::write_file;

// The wizard's info text while a capture waits. Tests compare against it to see that an input was
// ignored, since an input that is refused, accepted or cancels replaces or clears this text.
constexpr const char* capture_notice = "Press the new input. Back / Select or Esc cancels.";
// Rows without installed data: Up, Down, Left, Right, Shot, Bomb, Radar, Start, then the shortcuts.
constexpr int shot_row = 4;
// Row numbers are not control numbers. Clicking row 4 sets capture_control to 1 and clicking row 5
// sets it to 2, so the expectations on capture_control below use 1 for Shot and 2 for Bomb.
constexpr int bomb_row = 5;
constexpr int start_row = 7;

// Seeds settings.ini with an [online] section alone. With no [keyboard] or pad section in it, the
// tests start from the default bindings, such as Z for Shot and X for Bomb.
HarnessOptions options(bool gamepad) {
    HarnessOptions o;
    o.gamepad_at_start = gamepad;
    o.prepare = [](const fs::path& data) {
        write_file(data / "settings.ini",
                   "[online]\nautomatic_scores = off\nreplay_uploads = false\nscore_uploads = false\n");
    };
    return o;
}

// Tall enough that every row of the table is on screen.
void open_controls(PageHarness& ui) {
    // The frames after the resize matter as much as the size: cell() finds a button by counting
    // the drawn ones, so a row cut off at the window's edge would be missing from the count.
    ui.frame();
    SDL_SetWindowSize(ui.window(), 960, 1100);
    ui.wizard().show_page(Page::controls);
    ui.frame(3);
}

// SDL maps a virtual trigger's whole joystick range onto 0 to 32767: the
// joystick value that gives the trigger `value`.
std::int16_t trigger_raw(int value) {
    // Starts four below the plain inverse, 2 * value - 32768, and walks up to the first match. For
    // 16385 it starts at -2 and stops at 3, because 32771 / 65535 * 32767 is about 16385.25, while
    // raw 2 gives 16384.75 and truncates to 16384.
    for (int raw = std::max(-32768, 2 * value - 32768 - 4); raw <= 32767; ++raw) {
        // The same single-precision scaling and truncation that SDL applies. Solving for raw in
        // integers could land one off, which would spoil the tests that sit exactly on a
        // threshold.
        const float normalized = static_cast<float>(raw + 32768) / 65535.0f;
        if (static_cast<int>(normalized * 32767.0f) == value) return static_cast<std::int16_t>(raw);
    }
    // Reached for values outside 0 to 32767. 32768, for example, starts at 32764 and runs out of
    // raw values without a match.
    throw std::invalid_argument("no joystick value for that trigger value");
}

// Sets a trigger of the current pad and runs a pass; checks SDL reports the value asked for.
void set_trigger(PageHarness& ui, SDL_GamepadAxis axis, int value) {
    // The frame has to come between setting the axis and reading it back, because SDL reports the
    // new value only after its events are pumped. A pad must already be current, or the lookup in
    // pads fails.
    ui.set_gamepad_axis(axis, trigger_raw(value));
    ui.frame();
    SDL_Gamepad* pad = ui.wizard().pads.at(ui.wizard().current_pad).get();
    // A fatal assertion inside a helper returns from the helper alone. The calling test is marked
    // failed but carries on with its next line.
    ASSERT_EQ(SDL_GetGamepadAxis(pad, axis), value);
}

// The binding buttons of the last frame, row by row (keyboard, then
// controller), each with the text drawn over it: the button's own label is
// only its ID.
std::vector<DrawnItem> cells(const PageHarness& ui) { return testing_support::all_drawn(ui.items(), "###binding"); }

// Turns a row and column into an index in drawing order. With a pad attached, the controller cell
// of row 5 is 5 * 2 + 1 = 11. The column count comes from the wizard's present pads but the cells
// come from the last frame, so run a frame after plugging or unplugging. Asking for a controller
// cell with no pad would give the next row's keyboard cell.
DrawnItem cell(PageHarness& ui, int row, bool pad) {
    const auto all = cells(ui);
    const std::size_t columns = ui.wizard().pads.empty() ? 1 : 2;
    const std::size_t index = static_cast<std::size_t>(row) * columns + (pad ? 1 : 0);
    if (index >= all.size()) throw std::runtime_error("no such binding cell; drawn: " + ui.describe());
    return all[index];
}

// Looks the cell up afresh on each call, because its position can change when the controller
// column appears or goes. The cell must have been drawn in the last frame.
void click_cell(PageHarness& ui, int row, bool pad) {
    const DrawnItem item = cell(ui, row, pad);
    ui.click_at(item.rect.centre_x(), item.rect.centre_y());
    ui.frame();  // the click came after the cell was drawn
}

// Sends a whole key press, down and up, through SDL's queue so that it reaches the wizard's event
// handler as a real one would. With repeat set, the down event claims to be a repeat although no
// first press came before it.
void key_event(PageHarness& ui, SDL_Scancode scancode, SDL_Keymod mod = SDL_KMOD_NONE, bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_EVENT_KEY_DOWN;
    event.key.windowID = SDL_GetWindowID(ui.window());
    event.key.scancode = scancode;
    event.key.key = SDL_GetKeyFromScancode(scancode, mod, false);
    event.key.mod = mod;
    event.key.down = true;
    event.key.repeat = repeat;
    ASSERT_TRUE(SDL_PushEvent(&event));
    ui.frame();
    // SDL copied the pushed event, so the same struct can be changed for the release. The frame in
    // between lets the press be handled on a pass of its own.
    event.type = SDL_EVENT_KEY_UP;
    event.key.down = false;
    event.key.repeat = false;
    ASSERT_TRUE(SDL_PushEvent(&event));
    ui.frame();
}

TEST(ControlsPageUi, ControllerColumnComesWithAPad) {
    PageHarness ui(options(false));
    open_controls(ui);
    EXPECT_TRUE(ui.find("Keyboard")) << ui.describe();
    EXPECT_FALSE(ui.find("Controller"));
    // 14 rows with one column. Once the pad adds the second column the same rows give 28 cells.
    // The count is asserted before cell() relies on it.
    ASSERT_EQ(cells(ui).size(), 14u);
    EXPECT_EQ(cell(ui, start_row, false).text, "Enter");
    EXPECT_EQ(cell(ui, shot_row, false).text, "Z");

    ui.attach_gamepad();
    ui.frame(2);
    EXPECT_TRUE(ui.find("Controller")) << ui.describe();
    ASSERT_EQ(cells(ui).size(), 28u);
    EXPECT_EQ(cell(ui, 0, true).text, "D-pad up");
    EXPECT_EQ(cell(ui, shot_row, true).text, "X");
    EXPECT_EQ(cell(ui, start_row, true).text, "Start / Menu");
}

TEST(ControlsPageUi, KeyNamesWithIdMarksShowWhole) {
    HarnessOptions o = options(false);
    // Replaces the prepare step from options() rather than adding to it, so the [online] section
    // is repeated here.
    o.prepare = [](const fs::path& data) {
        write_file(data / "settings.ini",
                   "[online]\nautomatic_scores = off\nreplay_uploads = false\nscore_uploads = false\n"
                   "[keyboard]\na = Keypad #\nb = Keypad ##1 ###2\n");
    };
    PageHarness ui(o);
    open_controls(ui);
    const DrawnItem shot = cell(ui, shot_row, false);
    const DrawnItem bomb = cell(ui, bomb_row, false);
    EXPECT_EQ(shot.text, "Keypad #");
    EXPECT_EQ(bomb.text, "Keypad ##1 ###2");
    // Two marks in a row can split a label into shown text and ID. A key name placed in the label
    // itself could therefore be cut short or change the button's identity.
    EXPECT_NE(shot.id, bomb.id);
    click_cell(ui, shot_row, false);
    EXPECT_EQ(cell(ui, shot_row, false).text, "Press a key...");
    EXPECT_EQ(cell(ui, shot_row, false).id, shot.id) << "the button keeps its id while its text changes";
    EXPECT_EQ(ui.wizard().capture_control, 1) << "the click reached the shot binding";
}

TEST(ControlsPageUi, KeyboardCaptureRefusalsCancelAndBinding) {
    PageHarness ui(options(false));
    open_controls(ui);
    const DrawnItem before = cell(ui, bomb_row, false);
    click_cell(ui, bomb_row, false);
    // Looked up again after the click, since a DrawnItem holds what one frame drew. A changed ID
    // would make the toolkit treat the cell as another button in the middle of the click.
    const DrawnItem capturing = cell(ui, bomb_row, false);
    EXPECT_EQ(capturing.text, "Press a key...");
    EXPECT_EQ(capturing.id, before.id) << "the button keeps its id while its text changes";
    EXPECT_EQ(ui.wizard().capture_control, 2);
    EXPECT_EQ(ui.wizard().info_text, capture_notice);
    // Taken once the capture is running, so the comparison after the loop covers exactly the
    // refused keys.
    const std::string file = read_file(ui.data_folder() / "settings.ini");

    struct Refused {
        const char* name;
        SDL_Scancode key;
        SDL_Keymod mod;
        bool repeat;
        const char* notice;
    };
    // Alt+Return is refused for its modifier, not its key: plain Return is accepted further down.
    // The last two rows expect the notice unchanged, which means that the key was ignored without
    // a message.
    const Refused refused[] = {
        {"F11", SDL_SCANCODE_F11, SDL_KMOD_NONE, false, "Game shortcut. Try another key."},
        {"F12", SDL_SCANCODE_F12, SDL_KMOD_NONE, false, "Game shortcut. Try another key."},
        {"Alt+Return", SDL_SCANCODE_RETURN, SDL_KMOD_RALT, false, "Game shortcut. Try another key."},
        {"keypad comma", SDL_SCANCODE_KP_COMMA, SDL_KMOD_NONE, false, "That key can't be saved. Try another key."},
        {"a key repeat", SDL_SCANCODE_Z, SDL_KMOD_NONE, true, capture_notice},
        {"a key without a name", static_cast<SDL_Scancode>(1), SDL_KMOD_NONE, false, capture_notice},
    };
    for (const auto& r : refused) {
        // Put back before each key. Otherwise the two ignored keys at the end would find the
        // sentence left by the keypad comma, and their check would fail.
        ui.wizard().info_text = capture_notice;
        key_event(ui, r.key, r.mod, r.repeat);
        EXPECT_EQ(ui.wizard().info_text, r.notice) << r.name;
        EXPECT_EQ(ui.wizard().capture_control, 2) << r.name << ": the capture goes on";
        EXPECT_EQ(cell(ui, bomb_row, false).text, "Press a key...") << r.name;
    }
    EXPECT_EQ(read_file(ui.data_folder() / "settings.ini"), file) << "nothing written";

    // The Back key of a keyboard cancels just as Escape does. The cell is clicked again afterwards
    // because the cancel ended the capture.
    key_event(ui, SDL_SCANCODE_AC_BACK);
    EXPECT_EQ(ui.wizard().capture_control, -1);
    click_cell(ui, bomb_row, false);
    key_event(ui, SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(ui.wizard().capture_control, -1);
    EXPECT_TRUE(ui.wizard().info_text.empty());
    EXPECT_EQ(ui.wizard().page, Page::controls) << "the cancelling Escape is not also Back";
    EXPECT_EQ(cell(ui, bomb_row, false).text, "X");

    click_cell(ui, bomb_row, false);
    // Return belongs to Start by default, so binding it to Bomb takes it away from there. Start is
    // then stored as an empty value and shown as Unassigned. The file keeps SDL's name, Return,
    // while the cell shows Enter.
    key_event(ui, SDL_SCANCODE_RETURN);
    EXPECT_EQ(ui.wizard().info_text, "Moved Return from Start (now unassigned).");
    EXPECT_EQ(stored(ui, "keyboard", "b"), "Return");
    EXPECT_EQ(stored(ui, "keyboard", "start"), "");
    EXPECT_EQ(cell(ui, bomb_row, false).text, "Enter");
    EXPECT_EQ(cell(ui, start_row, false).text, "Unassigned");
}

TEST(ControlsPageUi, CaptureTakesInputOnlyOnTheControlsPageWithFocus) {
    PageHarness ui(options(false));
    open_controls(ui);
    const std::string file = read_file(ui.data_folder() / "settings.ini");

    // A hidden window has no input focus, yet the pushed event still carries its window ID. The
    // capture is started through select_control because a click needs a window to land in.
    SDL_HideWindow(ui.window());
    ui.wizard().select_control(2, false);
    key_event(ui, SDL_SCANCODE_K);
    EXPECT_EQ(ui.wizard().capture_control, 2) << "no input focus, no capture input";
    SDL_ShowWindow(ui.window());
    ui.frame();

    ui.wizard().show_page(Page::sound);
    ui.frame();
    ui.wizard().capture_control = 2;  // as if a capture had survived the page switch
    key_event(ui, SDL_SCANCODE_K);
    EXPECT_EQ(ui.wizard().capture_control, 2);
    EXPECT_EQ(read_file(ui.data_folder() / "settings.ini"), file);
    // Cleared by hand because it was also set by hand. The last part is the counter-check: the
    // same key on the same control does bind once the page and the focus are right.
    ui.wizard().capture_control = -1;

    open_controls(ui);
    ui.wizard().select_control(2, false);
    key_event(ui, SDL_SCANCODE_K);
    EXPECT_EQ(stored(ui, "keyboard", "b"), "K") << "with focus, on the page";
}

TEST(ControlsPageUi, GamepadCaptureBindsButtonsAndATriggerTwice) {
    PageHarness ui(options(true));
    open_controls(ui);
    setup::Wizard& w = ui.wizard();
    // Bindings are stored under this pad's own section. The shared "gamepad" section must stay
    // untouched, which the "<absent>" check shows. That differs from an empty string, which is a
    // stored but unassigned binding.
    const std::string section = w.pad_section(w.current_pad);

    click_cell(ui, shot_row, true);
    EXPECT_EQ(cell(ui, shot_row, true).text, "Press a button...");
    EXPECT_EQ(cell(ui, shot_row, false).text, "Z") << "only the controller cell waits";
    key_event(ui, SDL_SCANCODE_K);
    EXPECT_EQ(w.capture_control, 1) << "a key does not end a gamepad capture";
    set_trigger(ui, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 32767);
    EXPECT_EQ(w.info_text, "Moved Left trigger from Saturn Y (now unassigned).");
    EXPECT_EQ(stored(ui, section, "a"), "lefttrigger");
    EXPECT_EQ(stored(ui, "gamepad", "a"), "<absent>");
    ui.frame();
    EXPECT_EQ(cell(ui, shot_row, true).text, "Left trigger");

    // Released below 8000, the latch re-arms and the trigger binds again.
    set_trigger(ui, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 0);
    click_cell(ui, bomb_row, true);
    set_trigger(ui, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 32767);
    EXPECT_EQ(w.info_text, "Moved Left trigger from Shot / lock-on (now unassigned).");
    EXPECT_EQ(stored(ui, section, "b"), "lefttrigger");

    // The north button is stored as "y" and named Y in the notice. Start takes it from Saturn X,
    // the control that held it by default.
    click_cell(ui, start_row, true);
    ui.gamepad_button(SDL_GAMEPAD_BUTTON_NORTH);
    EXPECT_EQ(w.info_text, "Moved Y from Saturn X (now unassigned).");
    EXPECT_EQ(stored(ui, section, "start"), "y");
}

TEST(ControlsPageUi, TriggerThresholdsAndLatch) {
    PageHarness ui(options(true));
    // Makes the attached pad current, which set_trigger needs, without opening the Controls page
    // yet.
    ui.frame();
    setup::Wizard& w = ui.wizard();
    // Held down while the page opens: not a press until released.
    set_trigger(ui, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 32767);
    open_controls(ui);
    // Index 1 is the right trigger. False means that it is not armed, so its held position cannot
    // be taken as a press.
    EXPECT_FALSE(w.trigger_latches[1]);
    // Started directly and not by a click, so the trigger is still fully held when the first step
    // runs.
    w.select_control(2, true);

    struct Step {
        int value;
        bool bound;  // the capture took the right trigger at this value
    };
    const Step steps[] = {
        {30000, false},                 // still the press from before the page opened
        {8000, false},                  // 8000 is not a release
        {16385, false}, {7999, false},  // released
        {12000, false},                 // resting between the thresholds
        {16384, false},                 // not past 16384
        {16385, true},
    };
    int index = 0;
    // The latch carries over from step to step, so the order is part of the test. 16385 fails at
    // first because 8000 did not re-arm the trigger, 7999 does re-arm it, and the second 16385
    // binds. Binding ends the capture, so the bound step has to come last.
    for (const auto& s : steps) {
        set_trigger(ui, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, s.value);
        EXPECT_EQ(w.capture_control == -1, s.bound) << "step " << index << " value " << s.value;
        ++index;
    }
    EXPECT_EQ(stored(ui, w.pad_section(w.current_pad), "b"), "righttrigger");
}

TEST(ControlsPageUi, CancelButtonsOtherPadsAndUnplugging) {
    PageHarness ui(options(true));
    open_controls(ui);
    setup::Wizard& w = ui.wizard();
    const SDL_JoystickID first = w.current_pad;
    const SDL_JoystickID second = ui.attach_gamepad();
    ui.frame();
    // Plugging in a second pad must not take over from the first. The rest of the test relies on
    // knowing which pad the capture listens to.
    ASSERT_EQ(w.current_pad, first);

    for (const auto button : {SDL_GAMEPAD_BUTTON_BACK, SDL_GAMEPAD_BUTTON_GUIDE}) {
        click_cell(ui, bomb_row, true);
        ui.gamepad_button(button);
        EXPECT_EQ(w.capture_control, -1) << button;
        EXPECT_TRUE(w.info_text.empty()) << button;
        EXPECT_EQ(w.page, Page::controls) << "the cancelling Back is not also the frame's Back";
    }

    click_cell(ui, bomb_row, true);
    ui.gamepad_button(SDL_GAMEPAD_BUTTON_NORTH, second);
    EXPECT_EQ(w.capture_control, 2) << "the other pad's buttons do nothing during a capture";
    EXPECT_EQ(w.current_pad, first);

    // Unplugging the other pad leaves the capture alone.
    ui.detach_gamepad(second);
    ui.frame();
    EXPECT_EQ(w.capture_control, 2);

    // Clicking the keyboard cell while the controller capture is still waiting turns it into a
    // keyboard capture of the same control. Detaching the first pad then leaves no pad at all.
    click_cell(ui, bomb_row, false);
    ui.detach_gamepad(first);
    ui.frame();
    EXPECT_EQ(w.capture_control, 2) << "a keyboard capture does not depend on the pad";
    EXPECT_EQ(w.info_text, capture_notice);

    const SDL_JoystickID third = ui.attach_gamepad();
    // The controller column went with the last pad, so it has to be drawn again before its cell
    // can be clicked.
    ui.frame(2);
    click_cell(ui, bomb_row, true);
    ui.detach_gamepad(third);
    ui.frame();
    EXPECT_EQ(w.capture_control, -1);
    EXPECT_EQ(w.info_text, "Controller disconnected.");
}

TEST(ControlsPageUi, QuickSetupTakesStickDirectionsPastTheThreshold) {
    PageHarness ui(options(true));
    open_controls(ui);
    setup::Wizard& w = ui.wizard();
    ASSERT_TRUE(ui.click("Quick Setup"));
    ui.frame();
    ASSERT_EQ(w.quick_setup.step, 0);
    EXPECT_TRUE(ui.find("Cancel")) << ui.describe();
    EXPECT_TRUE(cells(ui).empty()) << "the panel replaces the table";

    struct Move {
        SDL_GamepadAxis axis;
        std::int16_t value;
        int step_after;
    };
    const Move moves[] = {
        {SDL_GAMEPAD_AXIS_LEFTY, -20000, 0},   // exactly the threshold is no direction
        {SDL_GAMEPAD_AXIS_LEFTX, -32768, 0},   // left at the Up step
        {SDL_GAMEPAD_AXIS_RIGHTY, -32768, 0},  // the right stick
        {SDL_GAMEPAD_AXIS_LEFTY, -20001, 1},   // up
        {SDL_GAMEPAD_AXIS_LEFTY, 0, 1},       {SDL_GAMEPAD_AXIS_LEFTY, 20001, 2},  // down
        {SDL_GAMEPAD_AXIS_LEFTY, 0, 2},
    };
    // The other two axes are centred before each move, but the left stick's vertical axis is not,
    // so it rests at -20000 through the second and third moves. One unit more, -20001, then counts
    // as Up. The zero rows centre it without advancing the step.
    for (const auto& m : moves) {
        ui.set_gamepad_axis(SDL_GAMEPAD_AXIS_LEFTX, 0);
        ui.set_gamepad_axis(SDL_GAMEPAD_AXIS_RIGHTY, 0);
        ui.set_gamepad_axis(m.axis, m.value);
        ui.frame();
        EXPECT_EQ(w.quick_setup.step, m.step_after) << m.axis << " " << m.value;
    }
    EXPECT_TRUE(w.quick_setup.gamepad);
    // A stick direction moves the step on but records no button for it, so the first input stays
    // at -1.
    EXPECT_EQ(w.quick_setup.inputs[0], -1);

    ASSERT_TRUE(ui.click("Cancel"));
    ui.frame();
    EXPECT_EQ(w.quick_setup.step, -1);
    EXPECT_EQ(cells(ui).size(), 28u);
}

TEST(ControlsPageUi, RapidFireEditionFollowsTheRadioOrTheInstalledData) {
    PageHarness ui(options(false));
    open_controls(ui);
    setup::Wizard& w = ui.wizard();
    // The flags are set directly, with no data installed, because the edition choice is read from
    // them.
    w.saturn_installed = true;
    ui.frame();
    EXPECT_FALSE(ui.find("Saturn")) << "one edition: no choice";
    ASSERT_TRUE(ui.click("Quick Setup"));
    ui.frame();
    EXPECT_FALSE(w.quick_setup_arcade);
    ASSERT_TRUE(ui.click("Cancel"));

    w.arcade_installed = true;
    ui.frame();
    ASSERT_TRUE(ui.find("Saturn")) << ui.describe();
    ASSERT_FALSE(w.quick_setup_arcade) << "the Saturn radio is the one selected";
    ASSERT_TRUE(ui.click("ST-V Arcade / Vosca Kelpa Ostrevan Edition"));
    ASSERT_TRUE(ui.click("Quick Setup"));
    EXPECT_TRUE(w.quick_setup_arcade) << "both editions: the radio decides";
    EXPECT_EQ(w.quick_setup.step, 0);
}

TEST(ControlsPageUi, ButtonThatEndsACapturePressesNothing) {
    PageHarness ui(options(true));
    open_controls(ui);
    setup::Wizard& w = ui.wizard();

    // Focus the Shot controller cell, then leave the capture the click started.
    click_cell(ui, shot_row, true);
    ui.gamepad_button(SDL_GAMEPAD_BUTTON_BACK);
    ui.frame(2);
    // The loop below presses South to activate whatever has the focus, so it would test nothing if
    // the cancel had moved the focus off this cell.
    ASSERT_TRUE(cell(ui, shot_row, true).focused) << ui.describe();
    ASSERT_EQ(w.capture_control, -1);

    struct Ending {
        SDL_GamepadButton button;
        const char* notice;
    };
    // South is the toolkit's activate button, East its cancel button, which
    // would take the focus off the cell.
    const Ending endings[] = {
        {SDL_GAMEPAD_BUTTON_SOUTH, "Moved A from Bomb (now unassigned)."},
        {SDL_GAMEPAD_BUTTON_EAST, "Moved B from Radar switch (now unassigned)."},
    };
    for (const auto& e : endings) {
        // The south button presses the focused cell: a capture starts.
        ui.gamepad_button(SDL_GAMEPAD_BUTTON_SOUTH);
        ui.frame();
        ASSERT_EQ(w.capture_control, 1) << "the south button should press the focused binding";
        ASSERT_TRUE(w.capture_gamepad);

        // Pressed and released separately, with frames after both, because a toolkit may act on
        // either edge. If South leaked through, it would press the focused cell and
        // capture_control would read 1 again instead of -1.
        ui.hold_gamepad_button(e.button, true);
        ui.frame();
        EXPECT_EQ(w.info_text, e.notice);
        ui.frame(3);
        ui.hold_gamepad_button(e.button, false);
        ui.frame(3);
        EXPECT_EQ(w.capture_control, -1) << e.button << " started a new capture";
        EXPECT_EQ(w.info_text, e.notice);
        EXPECT_EQ(w.page, Page::controls);
        EXPECT_TRUE(cell(ui, shot_row, true).focused) << e.button << ": the focus left the cell";
    }
}

}  // namespace
