#pragma once
// The twenty controls the game program reads from "settings.ini": the
// fourteen inputs of the emulated console pad (controls 0 to 13) and the six
// emulator shortcuts (controls 14 to 19). Their settings keys are the keys of
// the "keyboard" and gamepad sections; the game parses them, so they never
// change.
#include <array>
#include <string_view>

namespace setup {

struct GuestInput {
    std::string_view key;             // settings key
    std::string_view default_key;     // SDL scancode name
    std::string_view default_button;  // SDL gamepad button name, or a trigger name
};

// Controls 0 to 13, in control order.
inline constexpr std::array<GuestInput, 14> guest = {{
    {"start", "Return", "start"},
    {"a", "Z", "x"},
    {"b", "X", "a"},
    {"c", "C", "b"},
    {"up", "Up", "dpup"},
    {"down", "Down", "dpdown"},
    {"left", "Left", "dpleft"},
    {"right", "Right", "dpright"},
    {"x", "A", "y"},
    {"y", "S", "lefttrigger"},
    {"z", "D", "righttrigger"},
    {"l", "Q", "leftshoulder"},
    {"r", "W", "rightshoulder"},
    {"arcade_coin", "A", "leftshoulder"},
}};

}  // namespace setup

namespace vosca_shortcuts {

struct Shortcut {
    std::string_view key;          // settings key
    std::string_view label;        // row label of the Controls page
    std::string_view default_key;  // SDL scancode name
};

// Controls 14 to 19, in control order. None has a gamepad default in this
// table; the practise shortcut's "rightstick" belongs to the gamepad lookup.
inline constexpr std::array<Shortcut, 6> definitions = {{
    {"save_state", "Save state", "F5"},
    {"load_state", "Load state", "F8"},
    {"previous_slot", "Previous save slot", "F6"},
    {"next_slot", "Next save slot", "F7"},
    {"practise", "Practise setup", "F2"},
    {"retry_practise", "Retry practise section", "F3"},
}};

}  // namespace vosca_shortcuts
