// Binding capture and Quick Setup on the wizard: inputs as the event handler
// delivers them, the lists written into "settings.ini" (only what changed,
// only into "keyboard" or the pad's own section), the notices, refusals and
// failed saves. A virtual gamepad gives the pad its real GUID section.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <array>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/preferences.h"
#include "shell/wizard.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// Returned by a lookup when the key is not in the file. It has to differ from the empty string: an
// absent key means the default applies, while a present, empty one means the control has no input.
constexpr const char* absent = "<absent>";
constexpr const char* unstorable = "That key can't be saved. Try another key.";

// Each test gets its own folder, settings file and virtual pad. The paths are built from one
// another by their initialisers, which run in the order of declaration, so the folder has to stay
// first.
class ControlCapture : public testing::Test {
protected:
    TempDir dir;
    fs::path data = dir / "data";
    fs::path settings = data / "settings.ini";
    SDL_JoystickID pad = 0;
    SDL_Joystick* joystick = nullptr;

    // A failed assertion here skips the test body but not the teardown, so the handles start as
    // zero and null and are checked there before use.
    void SetUp() override {
        fs::create_directories(data);
        ASSERT_TRUE(SDL_Init(SDL_INIT_GAMEPAD)) << SDL_GetError();
        SDL_VirtualJoystickDesc desc;
        // Clears the description and fills in its size, which SDL checks when the pad is attached;
        // the fields must be set after it.
        SDL_INIT_INTERFACE(&desc);
        desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
        // Every SDL button and axis exists on the pad.
        desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
        desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
        desc.name = "Capture test pad";
        pad = SDL_AttachVirtualJoystick(&desc);
        ASSERT_NE(pad, 0u) << SDL_GetError();
        joystick = SDL_OpenJoystick(pad);
        ASSERT_NE(joystick, nullptr);
    }

    // Undoes the setup in reverse: the open handle is closed, then the device removed, and SDL
    // stops last.
    void TearDown() override {
        if (joystick != nullptr) SDL_CloseJoystick(joystick);
        if (pad != 0) SDL_DetachVirtualJoystick(pad);
        SDL_Quit();
    }

    // The online keys are set, so the wizard writes nothing of its own at start.
    std::unique_ptr<setup::Wizard> make(const std::string& controls = "", bool arcade = false, bool saturn = true) {
        // The file is written before the wizard is built, so the bindings passed in are there from
        // the start. A second call in one test begins again from new text.
        write_file(settings,
                   "[online]\nautomatic_scores = off\nreplay_uploads = false\nscore_uploads = false\n" + controls);
        setup::Paths paths{data, dir / "install" / "Game" / "VoscaKelpa", dir / "install" / "Inter-Regular.ttf"};
        auto w = std::make_unique<setup::Wizard>(nullptr, paths);
        // Set after construction, so the test's choice of editions stands whatever the wizard
        // found for itself.
        w->arcade_installed = arcade;
        w->saturn_installed = saturn;
        return w;
    }

    // What the file holds now, read afresh.
    std::string stored(const std::string& section, const std::string& key) const {
        return setup::Preferences(settings).get(section, key, absent);
    }

    // The two calls the page makes for one binding: the first opens the capture for a control, the
    // second delivers the input. The keyboard has no device number and passes 0.
    void capture(setup::Wizard& w, int control, bool gamepad, int input) {
        w.select_control(control, gamepad);
        w.assign_control(gamepad, gamepad ? pad : 0, input);
    }

    // Selecting control -1 closes a capture that is still open, so that the nine inputs go to
    // Quick Setup and not to a single control. They are given in step order: four directions,
    // three buttons, rapid fire, start.
    void quick_setup(setup::Wizard& w, bool gamepad, const std::array<int, 9>& inputs) {
        w.select_control(-1, false);
        w.quick_setup.step = 0;
        for (const int input : inputs) w.assign_control(gamepad, gamepad ? pad : 0, input);
    }
};

// Z is the default of control 1, stored under "a", and control 2 is stored under "b". Taking Z
// must write both: the new holder's list, and an empty list for the old one, or its default would
// bring Z back.
TEST_F(ControlCapture, KeyboardCaptureMovesTheKeyAndWritesOnlyChangedLists) {
    auto w = make();
    capture(*w, 2, false, SDL_SCANCODE_Z);
    EXPECT_EQ(w->info_text, "Moved Z from Shot / lock-on (now unassigned).");
    EXPECT_EQ(w->capture_control, -1);
    EXPECT_EQ(stored("keyboard", "b"), "Z");
    EXPECT_EQ(stored("keyboard", "a"), "") << "present and empty: no key, no fallback to the default";
    EXPECT_EQ(stored("keyboard", "up"), absent) << "controls at their defaults stay absent";
    EXPECT_EQ(stored("gamepad", "a"), absent);

    // The input the control holds already ends the capture and writes nothing.
    const std::string before = read_file(settings);
    // Control 4 has this key only by default, so the effective binding is compared and not just
    // what the file holds.
    capture(*w, 4, false, SDL_SCANCODE_UP);
    EXPECT_EQ(w->info_text, "Already assigned.");
    EXPECT_EQ(w->capture_control, -1);
    EXPECT_EQ(read_file(settings), before);

    // Bomb's stored list replaced its default: X is free.
    capture(*w, 1, false, SDL_SCANCODE_X);
    EXPECT_EQ(w->info_text, "Binding saved.");
}

TEST_F(ControlCapture, NewKeyReplacesTheFirstOfTwoAndTheCommaIsWrittenByName) {
    // An empty "b" is given on purpose, to tell an empty list from a missing one.
    auto w = make("[keyboard]\nup = Up, W\nb =\n");
    capture(*w, 4, false, SDL_SCANCODE_I);
    EXPECT_EQ(w->info_text, "Binding saved.");
    EXPECT_EQ(stored("keyboard", "up"), "I, W");

    capture(*w, 2, false, SDL_SCANCODE_COMMA);
    EXPECT_EQ(w->info_text, "Binding saved.") << "Bomb's empty list does not fall back to X";
    EXPECT_EQ(stored("keyboard", "b"), "Comma");
    // The notice shows the key's own symbol, while the file holds the word.
    capture(*w, 3, false, SDL_SCANCODE_COMMA);
    EXPECT_EQ(w->info_text, "Moved , from Bomb (now unassigned).");
}

// On the keyboard the coin row stands for control 8, so a capture for control 13 writes "x" and
// never "arcade_coin". On the pad the two are separate, as the next test shows.
TEST_F(ControlCapture, CoinRowOnTheKeyboardIsTheSaturnXKey) {
    auto w = make("", true, false);
    capture(*w, 13, false, SDL_SCANCODE_Z);
    EXPECT_EQ(w->info_text, "Moved Z from Shot / lock-on (now unassigned).");
    EXPECT_EQ(stored("keyboard", "x"), "Z");
    EXPECT_EQ(stored("keyboard", "arcade_coin"), absent);

    // Taking the key back names the row the player sees, though the list that loses it is "x".
    capture(*w, 2, false, SDL_SCANCODE_Z);
    EXPECT_EQ(w->info_text, "Moved Z from Coin (arcade) (now unassigned).");
    EXPECT_EQ(stored("keyboard", "arcade_coin"), absent);
}

TEST_F(ControlCapture, GamepadBindingsLiveInThePadsOwnSectionAndTheCoinShares) {
    auto w = make("", true, true);
    const std::string section = w->pad_section(pad);
    // The section name is the word, a space and the pad's GUID as 32 hexadecimal digits.
    ASSERT_EQ(section.size(), std::string("gamepad ").size() + 32) << section;

    // The left shoulder is the coin's default on the pad, so nothing moves. The right one belongs
    // to Saturn R, which keeps it because the two may share.
    capture(*w, 13, true, SDL_GAMEPAD_BUTTON_LEFT_SHOULDER);
    EXPECT_EQ(w->info_text, "Already assigned.");
    capture(*w, 13, true, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER);
    EXPECT_EQ(w->info_text, "Binding saved.") << "the coin shares with Saturn R";
    EXPECT_EQ(stored(section, "arcade_coin"), "rightshoulder");
    EXPECT_EQ(stored(section, "r"), absent);

    // Control 1 may share with neither holder, so both lose the button in one capture: "r" gives
    // up its default and "arcade_coin" the value stored a moment ago. Both are written as empty.
    capture(*w, 1, true, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER);
    EXPECT_EQ(w->info_text, "Moved Right shoulder from Saturn R (now unassigned), Coin (arcade) (now unassigned).");
    EXPECT_EQ(stored(section, "a"), "rightshoulder");
    EXPECT_EQ(stored(section, "r"), "");
    EXPECT_EQ(stored(section, "arcade_coin"), "");
    EXPECT_EQ(stored("gamepad", "a"), absent) << "the generic section is never written";

    capture(*w, 2, true, vosca_controls::right_trigger);
    EXPECT_EQ(w->info_text, "Moved Right trigger from Autofire (arcade) (now unassigned).");
    EXPECT_EQ(stored(section, "b"), "righttrigger");
}

// The lookup is made for each key on its own: "a" comes from the pad's section, "start" from the
// generic one because the pad's section lacks it, and control 2 from the defaults because neither
// has it.
TEST_F(ControlCapture, PadSectionWinsOverTheGenericSectionOverTheTable) {
    auto w = make();
    // The first wizard exists only to learn the section name; the second reads a file that uses
    // it.
    const std::string own = "[" + w->pad_section(pad) + "]\na = y\n";
    w = make("[gamepad]\na = b\nstart = back\n" + own);
    EXPECT_EQ(w->gamepad_binding(pad, 1), "y");
    EXPECT_EQ(w->gamepad_binding(pad, 0), "back");
    EXPECT_EQ(w->gamepad_binding(pad, 2), "a");
    EXPECT_EQ(w->gamepad_binding(pad, 18), "rightstick");
    EXPECT_EQ(w->gamepad_binding(pad, 14), "");
    // The triggers are axes in SDL, so they get the two codes after its 26 buttons, 0 to 25. The
    // names must match exactly in case; anything else gives -1.
    EXPECT_EQ(setup::Wizard::pad_input("lefttrigger"), 26);
    EXPECT_EQ(setup::Wizard::pad_input("righttrigger"), 27);
    EXPECT_EQ(setup::Wizard::pad_input("Lefttrigger"), -1);
}

// The holders are named in the order of their control numbers, so Start, control 0, comes first
// although the file has it last. It keeps Return and so has no remark; Up had only K.
TEST_F(ControlCapture, KeyHeldByFiveControlsNamesTwoAndCountsThree) {
    auto w = make("[keyboard]\nup = K\ndown = K\nleft = K\nright = K\nstart = K, Return\n");
    capture(*w, 2, false, SDL_SCANCODE_K);
    EXPECT_EQ(w->info_text, "Moved K from Start, Up (now unassigned) and 3 more.");
    EXPECT_EQ(stored("keyboard", "start"), "Return");
}

// A failed save must leave the wizard as it was before the key: the same values, nothing pending
// and the capture still open. Otherwise the page would show a binding that is not in the file.
TEST_F(ControlCapture, FailedSaveKeepsStoreFileAndCapture) {
    auto w = make();
    // Taken before the failure, to compare the store with after each attempt.
    const auto values = w->settings_ini.values;
    fs::remove(settings);
    fs::create_directory(settings);  // in the way of the new file

    w->select_control(2, false);
    // Set by hand, to show that a failed save leaves the prompt in place.
    w->info_text = "Press the new input. Back / Select or Esc cancels.";
    w->assign_control(false, 0, SDL_SCANCODE_Z);
    std::string store_message;
    try {
        // The same change is made on a copy to learn the exact message of the store. Working on
        // the wizard's own store would disturb the values checked below.
        setup::Preferences direct = w->settings_ini;
        direct.set("keyboard", "b", "Z");
        direct.save();
    } catch (const std::exception& error) {
        store_message = error.what();
    }
    ASSERT_FALSE(store_message.empty()) << "the folder in the way should make every save fail";
    EXPECT_EQ(w->error_text, store_message) << "the store's own sentence";
    EXPECT_EQ(w->capture_control, 2) << "the next key tries again";
    EXPECT_EQ(w->info_text, "Press the new input. Back / Select or Esc cancels.");
    EXPECT_EQ(w->settings_ini.values, values);
    EXPECT_TRUE(w->settings_ini.pending.empty());

    // Quick Setup stays on its last step.
    quick_setup(*w, false, {82, 81, 80, 79, 29, 27, 6, 7, 44});
    EXPECT_EQ(w->quick_setup.step, 8);
    EXPECT_FALSE(w->error_text.empty());
    EXPECT_EQ(w->settings_ini.values, values);

    // Clears the way, so the next save can succeed without Quick Setup starting over.
    fs::remove(settings);
    write_file(settings, "");
    w->assign_control(false, 0, SDL_SCANCODE_Z);
    EXPECT_EQ(w->quick_setup.step, 8) << "Z is Shot's already";
    // Y is accepted and stored for start; the Space key whose save failed earlier has left no
    // trace.
    w->assign_control(false, 0, SDL_SCANCODE_Y);
    EXPECT_EQ(w->quick_setup.step, -1);
    EXPECT_EQ(w->info_text, "Quick Setup complete.");
    EXPECT_TRUE(w->error_text.empty());
    EXPECT_EQ(stored("keyboard", "start"), "Y");
}

// Both ways of giving a key have to refuse one whose name would not read back, and both stay where
// they were, waiting for another.
TEST_F(ControlCapture, KeypadCommaIsRefusedAndNothingIsWritten) {
    auto w = make();
    const std::string before = read_file(settings);
    capture(*w, 2, false, SDL_SCANCODE_KP_COMMA);
    EXPECT_EQ(w->info_text, unstorable);
    EXPECT_EQ(w->capture_control, 2) << "the capture goes on";

    w->select_control(-1, false);
    w->quick_setup.step = 0;
    w->assign_control(false, 0, SDL_SCANCODE_KP_COMMA);
    EXPECT_EQ(w->info_text, unstorable);
    EXPECT_EQ(w->quick_setup.step, 0);
    EXPECT_EQ(read_file(settings), before);
}

// The first input decides the device for the whole run, since all nine answers are stored in one
// section. Input from the other device is then ignored without a notice.
TEST_F(ControlCapture, QuickSetupLatchesTheDeviceAndRefusesDuplicates) {
    auto w = make();
    w->quick_setup.step = 0;
    w->assign_control(false, 0, SDL_SCANCODE_W);
    ASSERT_EQ(w->quick_setup.step, 1);
    w->assign_control(true, pad, SDL_GAMEPAD_BUTTON_SOUTH);
    EXPECT_EQ(w->quick_setup.step, 1) << "the keyboard is latched";
    EXPECT_FALSE(w->quick_setup.gamepad);
    EXPECT_TRUE(w->info_text.empty());
    // Three directions and Shot bring the run to step 5.
    for (const int key : {SDL_SCANCODE_S, SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_J})
        w->assign_control(false, 0, key);
    ASSERT_EQ(w->quick_setup.step, 5);
    // Within one run an input can serve only one step. The refusal names the step that has it, and
    // the next accepted input clears the notice.
    w->assign_control(false, 0, SDL_SCANCODE_J);
    EXPECT_EQ(w->info_text, "Already used for Shot. Try another.");
    EXPECT_EQ(w->quick_setup.step, 5);
    w->assign_control(false, 0, SDL_SCANCODE_K);
    EXPECT_EQ(w->quick_setup.step, 6);
    EXPECT_TRUE(w->info_text.empty());
}

// Completion writes only the lists that differ from what was in force, including those of controls
// outside the nine steps that lose an input.
TEST_F(ControlCapture, QuickSetupCompletion) {
    struct Case {
        const char* name;
        bool gamepad;
        bool arcade;
        std::array<int, 9> inputs;
        // An empty value means the control lost its last input and must be stored as empty.
        std::vector<std::pair<std::string, std::string>> written;  // key and value in the device's section
        // These keys must not appear in the file at all.
        std::vector<std::string> untouched;
    };
    const int y = SDL_GAMEPAD_BUTTON_NORTH, a = SDL_GAMEPAD_BUTTON_SOUTH, b = SDL_GAMEPAD_BUTTON_EAST;
    const int lb = SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, start = SDL_GAMEPAD_BUTTON_START;
    // A pad direction of -1 is a stick movement and leaves that binding alone. In the second case
    // Shot takes y, the default of the Saturn X control, so "x" becomes empty. In the last, rapid
    // fire is "l" and gets D, the default of "z", which is emptied too; with the arcade edition
    // the same D belongs to "z" already and nothing is written.
    const Case cases[] = {
        {"the current keyboard bindings write nothing",
         false,
         true,
         {82, 81, 80, 79, 29, 27, 6, 7, 40},
         {},
         {"up", "a", "b", "c", "z", "l", "start", "x"}},
        {"a stick direction leaves the D-pad as it was",
         true,
         false,
         {-1, -1, -1, -1, y, a, b, lb, start},
         {{"a", "y"}, {"x", ""}},
         {"up", "down", "left", "right", "b", "c", "l", "start"}},
        {"the arcade edition's rapid fire is z", false, true, {82, 81, 80, 79, 29, 27, 6, 21, 40}, {{"z", "R"}}, {"l"}},
        {"the Saturn edition's rapid fire is l",
         false,
         false,
         {82, 81, 80, 79, 29, 27, 6, 21, 40},
         {{"l", "R"}},
         {"z"}},
        {"displaced bindings go silently",
         false,
         false,
         {82, 81, 80, 79, 29, 27, 6, 7, 40},
         {{"l", "D"}, {"z", ""}},
         {"a"}},
    };
    for (const auto& c : cases) {
        auto w = make("", c.arcade, !c.arcade);
        // This picks which control the rapid-fire step binds, so it must be set before the inputs
        // arrive.
        w->quick_setup_arcade = c.arcade;  // the page's choice
        const std::string before = read_file(settings);
        quick_setup(*w, c.gamepad, c.inputs);
        EXPECT_EQ(w->quick_setup.step, -1) << c.name;
        // The closing text is the same when bindings were displaced: unlike a single capture, no
        // "Moved" notice appears.
        EXPECT_EQ(w->info_text, "Quick Setup complete.") << c.name;
        const std::string section = c.gamepad ? w->pad_section(pad) : "keyboard";
        for (const auto& [key, value] : c.written) EXPECT_EQ(stored(section, key), value) << c.name << ": " << key;
        for (const auto& key : c.untouched) EXPECT_EQ(stored(section, key), absent) << c.name << ": " << key;
        // Comparing the whole file also catches a rewrite that changes no binding.
        if (c.written.empty()) {
            EXPECT_EQ(read_file(settings), before) << c.name;
        }
        EXPECT_EQ(stored("gamepad", "a"), absent) << c.name;
    }
}

}  // namespace
