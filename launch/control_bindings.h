#pragma once
// The bindings of the twenty controls the game program reads from
// "settings.ini": what a control is called, how its stored list of names
// becomes input codes and back, which controls the Controls page lists, and
// the conflict rule that keeps one input on one control.
//
// Input codes: a key is its SDL scancode (0 is never stored); a gamepad input
// is the SDL gamepad button number (0 to 25), 26 for the left trigger and 27
// for the right trigger (negative codes are never stored).
//
// Contract: pure functions of their arguments and SDL's fixed name tables;
// they need no SDL subsystem and run on any thread.
#include <SDL3/SDL.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vosca_controls {

inline constexpr int control_count = 20;
// Controls with a rule of their own.
inline constexpr int start_control = 0;
inline constexpr int saturn_x = 8;
inline constexpr int arcade_autofire = 10;
inline constexpr int saturn_autofire = 11;
inline constexpr int saturn_r = 12;
inline constexpr int coin = 13;
inline constexpr int practise_shortcut = 18;

inline constexpr int left_trigger = 26;
inline constexpr int right_trigger = 27;
// The main comma key: a list separates its names with commas, so it is
// stored as "Comma".
inline constexpr SDL_Scancode comma_key = SDL_SCANCODE_COMMA;

using List = std::vector<int>;
using Lists = std::array<List, control_count>;

// The control's key in the "keyboard" and gamepad sections.
std::string_view settings_key(int control);
// The control's default key name (an SDL scancode name).
std::string_view default_key(int control);
// The control's default gamepad list: the pad table for controls 0 to 13,
// "rightstick" for the practise shortcut, empty for the other shortcuts.
std::string_view default_button(int control);

// The gamepad input a stored name stands for: 26 for exactly "lefttrigger",
// 27 for exactly "righttrigger", else SDL's button of that name, -1 when SDL
// knows none.
int button_code(const std::string& name);

// A stored list read into codes, in stored order: pieces split at commas
// and trimmed; names that give no key (keyboard: scancode 0) or no button
// (gamepad: a negative code) are dropped; a repeated code stays repeated.
List read_keys(const std::string& text);
List read_buttons(const std::string& text);

// The stored name of one code and of a whole list (names joined with ", ";
// an empty list is an empty text).
std::string key_name(int scancode);
std::string button_name(int code);
std::string write_keys(const List& list);
std::string write_buttons(const List& list);

// True when the key's stored name reads back as the same key. SDL's keypad
// comma is named "Keypad ,": stored in a list it would be split at its comma
// and silently lost on the next read, so it cannot be bound.
bool key_storable(int scancode);

// Whether two controls may hold the same input. On a gamepad the coin may
// share with Saturn X, the Saturn autofire and Saturn R; on the keyboard no
// two controls share.
bool may_share(bool gamepad, int a, int b);

// The conflict rule: `input` becomes the target's first entry (nothing
// changes when the target already holds it), and every other control that
// may not share with the target loses it. Returns the controls that lost the
// input, in ascending order.
std::vector<int> assign(Lists& lists, int target, int input, const std::function<bool(int, int)>& may_share);

// One row of the Controls page.
struct Row {
    int control = 0;
    const char* label = nullptr;
};

// The Controls page's rows, in order: the eight pad rows, the Saturn
// autofire with Saturn data, the arcade autofire and the coin with arcade
// data, then the six shortcuts. Saturn X, Y and R never have a row.
std::vector<Row> rows(bool saturn_installed, bool arcade_installed);

// A control's name in a notice: on the keyboard Saturn X is the coin while
// arcade data is installed (the Coin row shares its key); else its row's
// label, else a name of its own, else its settings key.
std::string control_name(int control, bool gamepad, const std::vector<Row>& rows, bool arcade_installed);

// A lost control's part of the notice.
struct Lost {
    std::string name;
    bool now_unassigned = false;
};

// "Moved <input> from <lost>.": one name, two joined with ", ", or the first
// two, " and ", the count of the others and " more".
std::string moved_notice(const std::string& input, const std::vector<Lost>& lost);

// The name a player knows a stored gamepad list by. The whole text is
// matched, so a list of several names comes back unchanged. `label` gives a
// face button's label on the pad in hand (SDL_GAMEPAD_BUTTON_LABEL_UNKNOWN
// when there is no pad).
std::string display_name(const std::string& stored,
                         const std::function<SDL_GamepadButtonLabel(SDL_GamepadButton)>& label);

}  // namespace vosca_controls
