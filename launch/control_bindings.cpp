/*
 * Translates control assignments between comma-separated settings text, lists of integer input
 * codes and the wording shown to the player. Keys and buttons share one parser and one joiner,
 * which differ only in the function that maps a name to a code or back. Controls share one
 * numbering: 0 to 13 index setup::guest, and 14 upward index vosca_shortcuts::definitions. When an
 * input is given to a control, assign edits the lists and returns the controls that lost it.
 */
#include "launch/control_bindings.h"

#include <algorithm>

#include "base/control_keys.h"
#include "base/preferences.h"

namespace vosca_controls {

namespace {

// Keeps order and duplicates. A name that code maps to a negative number is dropped silently, so
// one unknown entry does not spoil the rest.
template <typename Code>
List read_list(const std::string& text, Code code) {
    List list;
    std::size_t begin = 0;
    // After the last piece end is text.size(), so begin lands one past it and the loop stops: for
    // "A,B" begin goes 0, 2, 4.
    while (begin <= text.size()) {
        const std::size_t end = std::min(text.find(',', begin), text.size());
        const int value = code(setup::trim(text.substr(begin, end - begin)));
        if (value >= 0) list.push_back(value);
        begin = end + 1;
    }
    return list;
}

template <typename Name>
std::string write_list(const List& list, Name name) {
    std::string text;
    for (const int code : list) {
        if (!text.empty()) text += ", ";
        text += name(code);
    }
    return text;
}

int key_code(const std::string& name) {
    // The comma separates entries, so its key needs a spelled-out name; key_name writes the same
    // word.
    if (name == "Comma") return comma_key;
    const SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
    return code == SDL_SCANCODE_UNKNOWN ? -1 : code;
}

}  // namespace

// Control 16 is entry 2 of the shortcut table. A number outside both tables, negative ones
// included, makes at() throw std::out_of_range.
std::string_view settings_key(int control) {
    if (control < 14) return setup::guest.at(static_cast<std::size_t>(control)).key;
    return vosca_shortcuts::definitions.at(static_cast<std::size_t>(control - 14)).key;
}

std::string_view default_key(int control) {
    if (control < 14) return setup::guest.at(static_cast<std::size_t>(control)).default_key;
    return vosca_shortcuts::definitions.at(static_cast<std::size_t>(control - 14)).default_key;
}

std::string_view default_button(int control) {
    if (control < 14) return setup::guest.at(static_cast<std::size_t>(control)).default_button;
    return control == practise_shortcut ? "rightstick" : "";
}

// SDL treats triggers as axes, not buttons, so they are matched before SDL is asked. SDL returns
// -1 for an unknown name, which read_list drops.
int button_code(const std::string& name) {
    if (name == "lefttrigger") return left_trigger;
    if (name == "righttrigger") return right_trigger;
    return SDL_GetGamepadButtonFromString(name.c_str());
}

List read_keys(const std::string& text) { return read_list(text, key_code); }

List read_buttons(const std::string& text) { return read_list(text, button_code); }

std::string key_name(int scancode) {
    if (scancode == comma_key) return "Comma";
    return SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
}

std::string button_name(int code) {
    if (code == left_trigger) return "lefttrigger";
    if (code == right_trigger) return "righttrigger";
    const char* name = SDL_GetGamepadStringForButton(static_cast<SDL_GamepadButton>(code));
    // SDL returns null for a code that is no button, and a std::string must not be built from
    // null.
    return name != nullptr ? name : "";
}

std::string write_keys(const List& list) { return write_list(list, key_name); }

std::string write_buttons(const List& list) { return write_list(list, button_name); }

bool key_storable(int scancode) {
    if (scancode <= 0 || scancode >= SDL_SCANCODE_COUNT) return false;
    // Tests the round trip through the settings text: a key without a name, or one whose name
    // contains a comma or resolves to another scancode, fails it.
    return read_keys(key_name(scancode)) == List{scancode};
}

// Symmetric in a and b. One side must be coin, so two of its partners cannot share with each
// other.
bool may_share(bool gamepad, int a, int b) {
    if (!gamepad) return false;
    const auto coin_partner = [](int c) { return c == saturn_x || c == saturn_autofire || c == saturn_r; };
    return (a == coin && coin_partner(b)) || (b == coin && coin_partner(a));
}

// Replaces only the target's first entry: {5, 9} given 7 becomes {7, 9}. If the target already
// holds the input anywhere, no list changes, not even those of other controls holding it.
std::vector<int> assign(Lists& lists, int target, int input, const std::function<bool(int, int)>& share) {
    List& own = lists.at(static_cast<std::size_t>(target));
    if (std::find(own.begin(), own.end(), input) != own.end()) return {};
    if (own.empty()) {
        own.push_back(input);
    } else {
        own.front() = input;
    }
    std::vector<int> lost;
    for (int c = 0; c < control_count; ++c) {
        if (c == target || share(c, target)) continue;
        List& other = lists[static_cast<std::size_t>(c)];
        // Takes out duplicates together, so a control is reported once even if it held the input
        // twice.
        const auto removed = std::remove(other.begin(), other.end(), input);
        if (removed == other.end()) continue;
        other.erase(removed, other.end());
        lost.push_back(c);
    }
    return lost;
}

std::vector<Row> rows(bool saturn_installed, bool arcade_installed) {
    std::vector<Row> out = {{4, "Up"},   {5, "Down"},         {6, "Left"}, {7, "Right"}, {1, "Shot / lock-on"},
                            {2, "Bomb"}, {3, "Radar switch"}, {0, "Start"}};
    if (saturn_installed) out.push_back({saturn_autofire, "Autofire (Saturn)"});
    if (arcade_installed) {
        out.push_back({arcade_autofire, "Autofire (arcade)"});
        out.push_back({coin, "Coin (arcade)"});
    }
    for (std::size_t i = 0; i < vosca_shortcuts::definitions.size(); ++i) {
        // The table's labels are views of string literals, so data() ends with a NUL.
        out.push_back({14 + static_cast<int>(i), vosca_shortcuts::definitions[i].label.data()});
    }
    return out;
}

// The switch covers controls absent from the rows passed in, such as saturn_autofire when its row
// was left out; others fall back to their settings key.
std::string control_name(int control, bool gamepad, const std::vector<Row>& rows, bool arcade_installed) {
    if (!gamepad && control == saturn_x && arcade_installed) return "Coin (arcade)";
    for (const Row& row : rows) {
        if (row.control == control) return row.label;
    }
    switch (control) {
    case saturn_x: return "Saturn X";
    case 9: return "Saturn Y";
    case saturn_autofire: return "Autofire (Saturn)";
    case saturn_r: return "Saturn R";
    default: return std::string(settings_key(control));
    }
}

// Names at most two controls and counts the rest: four entries give "A, B and 2 more".
std::string moved_notice(const std::string& input, const std::vector<Lost>& lost) {
    const auto name = [&](std::size_t i) { return lost[i].name + (lost[i].now_unassigned ? " (now unassigned)" : ""); };
    std::string from;
    if (!lost.empty()) from = name(0);
    if (lost.size() >= 2) from += ", " + name(1);
    if (lost.size() >= 3) from += " and " + std::to_string(lost.size() - 2) + " more";
    return "Moved " + input + " from " + from + ".";
}

std::string display_name(const std::string& stored,
                         const std::function<SDL_GamepadButtonLabel(SDL_GamepadButton)>& label) {
    const int code = button_code(stored);
    switch (code) {
    case SDL_GAMEPAD_BUTTON_START: return "Start / Menu";
    case left_trigger: return "Left trigger";
    case right_trigger: return "Right trigger";
    case SDL_GAMEPAD_BUTTON_LEFT_STICK: return "Left stick click (L3)";
    case SDL_GAMEPAD_BUTTON_LEFT_SHOULDER: return "Left shoulder (LB/L1)";
    case SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER: return "Right shoulder";
    case SDL_GAMEPAD_BUTTON_DPAD_UP: return "D-pad up";
    case SDL_GAMEPAD_BUTTON_DPAD_DOWN: return "D-pad down";
    case SDL_GAMEPAD_BUTTON_DPAD_LEFT: return "D-pad left";
    case SDL_GAMEPAD_BUTTON_DPAD_RIGHT: return "D-pad right";
    case SDL_GAMEPAD_BUTTON_SOUTH:
    case SDL_GAMEPAD_BUTTON_EAST:
    case SDL_GAMEPAD_BUTTON_WEST:
    case SDL_GAMEPAD_BUTTON_NORTH:
        // Face buttons are stored by position, and the print on them varies by pad: south may be A
        // or Cross.
        switch (label(static_cast<SDL_GamepadButton>(code))) {
        case SDL_GAMEPAD_BUTTON_LABEL_A: return "A";
        case SDL_GAMEPAD_BUTTON_LABEL_B: return "B";
        case SDL_GAMEPAD_BUTTON_LABEL_X: return "X";
        case SDL_GAMEPAD_BUTTON_LABEL_Y: return "Y";
        case SDL_GAMEPAD_BUTTON_LABEL_CROSS: return "Cross";
        case SDL_GAMEPAD_BUTTON_LABEL_CIRCLE: return "Circle";
        case SDL_GAMEPAD_BUTTON_LABEL_SQUARE: return "Square";
        case SDL_GAMEPAD_BUTTON_LABEL_TRIANGLE: return "Triangle";
        default: return stored;
        }
    // Buttons without wording here, and names button_code does not know, are shown as stored.
    default: return stored;
    }
}

}  // namespace vosca_controls
