// The bindings model: stored lists read and written, the conflict rule, the
// Controls page's rows, control and input names, and Quick Setup's steps.
#include "launch/control_bindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launch/quick_setup.h"

namespace {

using namespace vosca_controls;

// Reading splits at commas, trims blanks, tabs and carriage returns, and drops entries that are
// empty or name no input. It keeps order and repeats.
TEST(ControlBindings, StoredListsReadIntoCodes) {
    struct Case {
        const char* text;
        List keys;
    };
    // In "Z, , Nosuchkey" the blank entry and the unknown name vanish without spoiling Z. "A,A"
    // stays two entries: removing repeats is not the reader's work.
    const Case keyboard[] = {
        {"Up, W", {SDL_SCANCODE_UP, SDL_SCANCODE_W}},
        {"", {}},
        {"Comma", {SDL_SCANCODE_COMMA}},
        {"Z, , Nosuchkey", {SDL_SCANCODE_Z}},
        {" \tReturn\r", {SDL_SCANCODE_RETURN}},
        {"A,A", {SDL_SCANCODE_A, SDL_SCANCODE_A}},
        {",", {}},
    };
    for (const auto& c : keyboard) EXPECT_EQ(read_keys(c.text), c.keys) << '"' << c.text << '"';

    const Case gamepad[] = {
        {"lefttrigger", {left_trigger}},
        {"x, righttrigger", {SDL_GAMEPAD_BUTTON_WEST, right_trigger}},
        // Only the exact trigger names are ours; other spellings go to SDL, which knows no triggers.
        {"LeftTrigger, left trigger", {}},
        {"dpup, nosuchbutton, start", {SDL_GAMEPAD_BUTTON_DPAD_UP, SDL_GAMEPAD_BUTTON_START}},
        {"", {}},
    };
    for (const auto& c : gamepad) EXPECT_EQ(read_buttons(c.text), c.keys) << '"' << c.text << '"';
}

// Writing joins the names with a comma and a space. SDL's own name for the comma key is the
// separator itself, so the list spells it "Comma" instead.
TEST(ControlBindings, ListsAreWrittenAsTheGameReadsThem) {
    EXPECT_EQ(write_keys({SDL_SCANCODE_COMMA, SDL_SCANCODE_A}), "Comma, A");
    EXPECT_EQ(write_keys({}), "");
    EXPECT_EQ(write_buttons({left_trigger, SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, right_trigger}),
              "lefttrigger, leftshoulder, righttrigger");
    // Every code a capture can produce reads back as itself.
    for (int code = 0; code <= right_trigger; ++code) {
        // The code goes in twice so that the separator is tested along with the name, and so that
        // a repeated entry has to survive. The two triggers have codes after SDL's buttons, which
        // is why the loop ends at the right one.
        EXPECT_EQ(read_buttons(write_buttons({code, code})), (List{code, code})) << code;
    }
}

// A key whose name is lost or altered in the text would come back as another binding, or none, at
// the next start. The test therefore asks for a round trip, not just for a name.
TEST(ControlBindings, OnlyKeysWhoseNameReadsBackCanBeStored) {
    EXPECT_TRUE(key_storable(SDL_SCANCODE_COMMA));
    EXPECT_TRUE(key_storable(SDL_SCANCODE_A));
    EXPECT_TRUE(key_storable(SDL_SCANCODE_KP_ENTER));
    // "Keypad ," would be split into "Keypad" and "" on the next read.
    EXPECT_STREQ(SDL_GetScancodeName(SDL_SCANCODE_KP_COMMA), "Keypad ,");
    EXPECT_FALSE(key_storable(SDL_SCANCODE_KP_COMMA));
    // SDL gives the unknown scancode an empty name, which reads back as no entry.
    EXPECT_FALSE(key_storable(SDL_SCANCODE_UNKNOWN));
}

// Giving an input to a control takes it from every other control that may not share it. The
// function changes the lists in place and returns the controls that lost the input, in rising
// order, which the notices are later built from.
TEST(ControlBindings, ConflictRule) {
    // The sharing rule depends on the device, so the same pair of controls can be in conflict on
    // the keyboard and not on the pad.
    const auto keyboard = [](int a, int b) { return may_share(false, a, b); };
    const auto gamepad = [](int a, int b) { return may_share(true, a, b); };
    struct Case {
        const char* name;
        bool pad;
        // Controls not named here start with an empty list.
        std::vector<std::pair<int, List>> before;  // the lists that are not empty
        int target;
        int input;
        // Controls not named here must end up empty, since the whole set of lists is compared.
        // That is how control 15 in the fourth case is checked: it held only 29 and appears in no
        // pair.
        std::vector<std::pair<int, List>> after;
        // Holders that were allowed to keep the input are not reported, only those it was taken
        // from.
        std::vector<int> lost;
    };
    // In the second case control 4 holds {82, 26} and gets 12: the first entry gives way and 26
    // stays as the second. In the first case 26 is already held, so it is not even moved to the
    // front. In the fourth, control 1 loses both copies of 29 and keeps 7.
    const Case cases[] = {
        {"an input the target holds changes nothing", false, {{4, {82, 26}}}, 4, 26, {{4, {82, 26}}}, {}},
        {"the new input replaces the first entry only", false, {{4, {82, 26}}}, 4, 12, {{4, {12, 26}}}, {}},
        {"an empty list gets the input", false, {}, 2, 29, {{2, {29}}}, {}},
        {"every other holder loses every occurrence, in control order",
         false,
         {{1, {29, 7, 29}}, {15, {29}}, {3, {6}}},
         2,
         29,
         {{1, {7}}, {2, {29}}, {3, {6}}},
         {1, 15}},
        {"the keyboard shares with nobody, not even the coin's partners", false, {{8, {4}}}, 13, 4, {{13, {4}}}, {8}},
        {"the pad's coin shares with x, l and r",
         true,
         {{8, {9}}, {11, {9}}, {12, {9}}, {1, {9}}},
         13,
         9,
         {{8, {9}}, {11, {9}}, {12, {9}}, {13, {9}}},
         {1}},
        {"and they share with the coin", true, {{13, {10}}, {2, {10}}}, 12, 10, {{13, {10}}, {12, {10}}}, {2}},
        {"the pad's coin shares with nothing else", true, {{0, {6}}}, 13, 6, {{13, {6}}}, {0}},
    };
    for (const auto& c : cases) {
        Lists lists;
        for (const auto& [control, list] : c.before) lists[static_cast<std::size_t>(control)] = list;
        Lists expected;
        for (const auto& [control, list] : c.after) expected[static_cast<std::size_t>(control)] = list;
        // Both results matter: the lists are what gets stored, and the returned controls are what
        // the player is told.
        const auto lost =
            c.pad ? assign(lists, c.target, c.input, gamepad) : assign(lists, c.target, c.input, keyboard);
        EXPECT_EQ(lists, expected) << c.name;
        EXPECT_EQ(lost, c.lost) << c.name;
    }
}

// The order is that of the page, not of the control numbers, so code that needs a row must look
// for its control and not index by it. Controls 8, 9 and 12 have no row in any combination.
TEST(ControlBindings, RowsFollowTheInstalledEditions) {
    const auto controls = [](bool saturn, bool arcade) {
        std::vector<int> out;
        for (const Row& row : rows(saturn, arcade)) out.push_back(row.control);
        return out;
    };
    EXPECT_EQ(controls(false, false), (std::vector<int>{4, 5, 6, 7, 1, 2, 3, 0, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(controls(true, false), (std::vector<int>{4, 5, 6, 7, 1, 2, 3, 0, 11, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(controls(false, true), (std::vector<int>{4, 5, 6, 7, 1, 2, 3, 0, 10, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(controls(true, true), (std::vector<int>{4, 5, 6, 7, 1, 2, 3, 0, 11, 10, 13, 14, 15, 16, 17, 18, 19}));
    // With both editions present, the Saturn row for control 11 sits at index 8 and pushes the
    // arcade rows to 9 and 10.
    const auto all = rows(true, true);
    EXPECT_STREQ(all[4].label, "Shot / lock-on");
    EXPECT_STREQ(all[9].label, "Autofire (arcade)");
    EXPECT_STREQ(all[10].label, "Coin (arcade)");
    EXPECT_STREQ(all.back().label, "Retry practise section");
}

// A notice can concern a control without a row on the page, so the name has fallbacks. A row's
// label is used where there is one; some Saturn controls have names of their own, as 11 shows with
// only the arcade rows given; what remains is called by its settings key, such as "arcade_coin".
TEST(ControlBindings, ControlNamesInNotices) {
    const auto saturn = rows(true, false);
    const auto arcade = rows(false, true);
    struct Case {
        int control;
        bool gamepad;
        // This is a reference, so the row lists above must outlive the table.
        const std::vector<Row>& rows;
        bool arcade_installed;
        const char* name;
    };
    const Case cases[] = {
        {8, false, arcade, true, "Coin (arcade)"},  // the Coin row shares the Saturn X key
        {8, true, arcade, true, "Saturn X"},
        {8, false, saturn, false, "Saturn X"},
        {9, false, saturn, false, "Saturn Y"},
        {12, true, arcade, true, "Saturn R"},
        {11, true, arcade, true, "Autofire (Saturn)"},
        {10, false, saturn, false, "z"},
        {13, true, saturn, false, "arcade_coin"},
        {13, true, arcade, true, "Coin (arcade)"},
        {16, false, saturn, false, "Previous save slot"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(control_name(c.control, c.gamepad, c.rows, c.arcade_installed), c.name) << c.control;
    }
}

// The flag beside each name says whether that control has no input left. Only the first two names
// carry the remark; the others are merely counted, so with five entries the text ends in "and 3
// more" whatever their flags are.
TEST(ControlBindings, MovedNoticeNamesTwoAndCountsTheRest) {
    EXPECT_EQ(moved_notice("Z", {{"Shot / lock-on", true}}), "Moved Z from Shot / lock-on (now unassigned).");
    EXPECT_EQ(moved_notice("Right shoulder", {{"Saturn R", true}, {"Coin (arcade)", false}}),
              "Moved Right shoulder from Saturn R (now unassigned), Coin (arcade).");
    EXPECT_EQ(moved_notice("Q", {{"Up", false}, {"Down", true}, {"Left", true}}),
              "Moved Q from Up, Down (now unassigned) and 1 more.");
    EXPECT_EQ(moved_notice(",", {{"a", true}, {"b", true}, {"c", true}, {"d", true}, {"e", false}}),
              "Moved , from a (now unassigned), b (now unassigned) and 3 more.");
}

// Only the four face buttons depend on the pad, because their printed symbols differ: the stored
// "a" is Cross on one pad and A on another. Other known names have fixed wording. A list of
// several buttons, or a name without wording, is shown exactly as stored.
TEST(ControlBindings, DisplayNamesOfStoredButtons) {
    const auto ps4 = [](SDL_GamepadButton b) { return SDL_GetGamepadButtonLabelForType(SDL_GAMEPAD_TYPE_PS4, b); };
    const auto xbox = [](SDL_GamepadButton b) { return SDL_GetGamepadButtonLabelForType(SDL_GAMEPAD_TYPE_XBOXONE, b); };
    // With an unknown label the face buttons fall back to the stored name.
    const auto no_pad = [](SDL_GamepadButton) { return SDL_GAMEPAD_BUTTON_LABEL_UNKNOWN; };
    struct Case {
        const char* stored;
        const char* ps4;
        const char* xbox;
        const char* no_pad;
    };
    const Case cases[] = {
        {"a", "Cross", "A", "a"},
        {"b", "Circle", "B", "b"},
        {"x", "Square", "X", "x"},
        {"y", "Triangle", "Y", "y"},
        {"start", "Start / Menu", "Start / Menu", "Start / Menu"},
        {"lefttrigger", "Left trigger", "Left trigger", "Left trigger"},
        {"righttrigger", "Right trigger", "Right trigger", "Right trigger"},
        {"leftstick", "Left stick click (L3)", "Left stick click (L3)", "Left stick click (L3)"},
        {"leftshoulder", "Left shoulder (LB/L1)", "Left shoulder (LB/L1)", "Left shoulder (LB/L1)"},
        {"rightshoulder", "Right shoulder", "Right shoulder", "Right shoulder"},
        {"dpup", "D-pad up", "D-pad up", "D-pad up"},
        {"dpright", "D-pad right", "D-pad right", "D-pad right"},
        {"rightstick", "rightstick", "rightstick", "rightstick"},
        {"back", "back", "back", "back"},
        {"x, y", "x, y", "x, y", "x, y"},
        {"nosuchbutton", "nosuchbutton", "nosuchbutton", "nosuchbutton"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(display_name(c.stored, ps4), c.ps4) << c.stored;
        EXPECT_EQ(display_name(c.stored, xbox), c.xbox) << c.stored;
        EXPECT_EQ(display_name(c.stored, no_pad), c.no_pad) << c.stored;
    }
}

// These keys and names end up in players' settings files, so changing one changes how existing
// files are read.
TEST(ControlBindings, DefaultsAndKeys) {
    EXPECT_EQ(settings_key(13), "arcade_coin");
    EXPECT_EQ(settings_key(19), "retry_practise");
    EXPECT_EQ(default_key(13), "A");
    EXPECT_EQ(default_button(1), "x");
    EXPECT_EQ(default_button(18), "rightstick");
    EXPECT_EQ(default_button(14), "");
    // Every default reads back to exactly one input.
    for (int c = 0; c < control_count; ++c) {
        EXPECT_EQ(read_keys(std::string(default_key(c))).size(), 1u) << c;
        // A control may have no default on the pad, as 14 has none; its empty text must then read
        // as no input.
        EXPECT_EQ(read_buttons(std::string(default_button(c))).size(), default_button(c).empty() ? 0u : 1u) << c;
    }
}

// The step counts from 0 and the prompt from 1, so step 7 reads "8 of 9". That step is the one
// whose control depends on the edition.
TEST(QuickSetup, PromptsAndRapidFire) {
    QuickSetup quick;
    quick.step = 0;
    EXPECT_EQ(quick.prompt(), "1 of 9   Up");
    quick.step = 7;
    EXPECT_EQ(quick.prompt(), "8 of 9   Rapid fire");
    EXPECT_EQ(QuickSetup::control(7, true), 10);
    EXPECT_EQ(QuickSetup::control(7, false), 11);
    // The -1 only holds the place of the rapid-fire step, which the loop skips because it was
    // checked above for both editions.
    const std::vector<int> expected = {4, 5, 6, 7, 1, 2, 3, -1, 0};
    for (int i = 0; i < 9; ++i) {
        if (i != 7) {
            EXPECT_EQ(QuickSetup::control(i, true), expected[static_cast<std::size_t>(i)]) << i;
        }
    }
}

}  // namespace
