// Binding capture and Quick Setup: what an input delivered by the event
// handler means, the conflict rule applied to the bindings of its device, the
// changed lists written into "settings.ini" at once, and the message lines.
// It holds the members of the state object, Wizard, for binding capture and Quick Setup on the Controls page.
#include <algorithm>
#include <exception>
#include <utility>

#include "shell/wizard.h"

namespace setup {

namespace {

using vosca_controls::Lists;

// A key whose stored name would not read back as the same key (SDL's keypad
// comma, "Keypad ,", would be split at its comma) is refused instead of
// being written and silently lost on the next read.
constexpr const char* unstorable_key = "That key can't be saved. Try another key.";

// The twenty lists of one device as the game would read them now. The
// keyboard has no coin list: the Coin row is the Saturn X key.
Lists read_lists(const Wizard& w, bool gamepad, SDL_JoystickID pad) {
    Lists lists;
    for (int c = 0; c < vosca_controls::control_count; ++c) {
        auto& list = lists[static_cast<std::size_t>(c)];
        if (gamepad) {
            list = vosca_controls::read_buttons(w.gamepad_binding(pad, c));
        } else if (c != vosca_controls::coin) {
            const std::string key(vosca_controls::settings_key(c));
            list = vosca_controls::read_keys(
                w.settings_ini.get("keyboard", key, std::string(vosca_controls::default_key(c))));
        }
    }
    return lists;
}

std::function<bool(int, int)> share_rule(bool gamepad) {
    return [gamepad](int a, int b) { return vosca_controls::may_share(gamepad, a, b); };
}

// Writes the lists that changed, only those, into the keyboard section or
// the pad's own section. On failure the store and the file stay as they
// were and error_text holds the store's sentence.
bool save_lists(Wizard& w, bool gamepad, SDL_JoystickID pad, const Lists& before, const Lists& after) {
    if (before == after) return true;
    try {
        Preferences copy = w.settings_ini;
        const std::string section = gamepad ? w.pad_section(pad) : "keyboard";
        for (int c = 0; c < vosca_controls::control_count; ++c) {
            const auto& list = after[static_cast<std::size_t>(c)];
            if (list == before[static_cast<std::size_t>(c)]) continue;
            copy.set(section, std::string(vosca_controls::settings_key(c)),
                     gamepad ? vosca_controls::write_buttons(list) : vosca_controls::write_keys(list));
        }
        copy.save();
        w.settings_ini = std::move(copy);
        return true;
    } catch (const std::exception& error) {
        w.error_text = error.what();
        return false;
    }
}

std::string input_name(const Wizard& w, bool gamepad, SDL_JoystickID pad, int input) {
    if (!gamepad)
        return input == vosca_controls::comma_key ? "," : SDL_GetScancodeName(static_cast<SDL_Scancode>(input));
    const auto open = w.pads.find(pad);
    return Wizard::friendly_pad(open != w.pads.end() ? open->second.get() : nullptr,
                                vosca_controls::button_name(input));
}

void control_capture_input(Wizard& w, bool gamepad, SDL_JoystickID pad, int input) {
    if (w.capture_control < 0 || gamepad != w.capture_gamepad || input < 0) return;
    if (!gamepad && !vosca_controls::key_storable(input)) {
        w.info_text = unstorable_key;
        return;
    }
    const Lists before = read_lists(w, gamepad, pad);
    // The keyboard's Coin row is the Saturn X key.
    const int target =
        !gamepad && w.capture_control == vosca_controls::coin ? vosca_controls::saturn_x : w.capture_control;
    const auto& own = before[static_cast<std::size_t>(target)];
    if (std::find(own.begin(), own.end(), input) != own.end()) {
        w.capture_control = -1;
        w.error_text.clear();
        w.info_text = "Already assigned.";
        return;
    }
    Lists after = before;
    const std::vector<int> lost = vosca_controls::assign(after, target, input, share_rule(gamepad));
    if (!save_lists(w, gamepad, pad, before, after)) return;  // the capture stays open for another try

    w.capture_control = -1;
    w.capture_gamepad = false;
    w.quick_setup.step = -1;
    w.error_text.clear();
    if (lost.empty()) {
        w.info_text = "Binding saved.";
        return;
    }
    const auto rows = w.control_rows();
    std::vector<vosca_controls::Lost> names;
    for (const int c : lost) {
        names.push_back({vosca_controls::control_name(c, gamepad, rows, w.arcade_installed),
                         after[static_cast<std::size_t>(c)].empty()});
    }
    w.info_text = vosca_controls::moved_notice(input_name(w, gamepad, pad, input), names);
}

void quick_setup_input(Wizard& w, bool gamepad, SDL_JoystickID pad, int input) {
    auto& quick = w.quick_setup;
    const auto step = static_cast<std::size_t>(quick.step);
    if (step > 0 && gamepad != quick.gamepad) return;
    if (!gamepad && !vosca_controls::key_storable(input)) {
        w.info_text = unstorable_key;
        return;
    }
    if (input != -1) {
        for (std::size_t earlier = 0; earlier < step; ++earlier) {
            if (quick.inputs[earlier] != input) continue;
            w.info_text =
                std::string("Already used for ") + vosca_controls::QuickSetup::steps[earlier].label + ". Try another.";
            return;
        }
    }
    w.info_text.clear();
    quick.gamepad = gamepad;
    quick.inputs[step] = input;
    if (step + 1 < quick.inputs.size()) {
        ++quick.step;
        return;
    }

    const Lists before = read_lists(w, gamepad, pad);
    Lists after = before;
    for (std::size_t i = 0; i < quick.inputs.size(); ++i) {
        // A stick direction leaves that direction's binding as it was.
        if (quick.inputs[i] == -1) continue;
        vosca_controls::assign(after, vosca_controls::QuickSetup::control(static_cast<int>(i), w.quick_setup_arcade),
                               quick.inputs[i], share_rule(gamepad));
    }
    if (!save_lists(w, gamepad, pad, before, after)) return;  // stays at the last step; the next input retries
    w.capture_control = -1;
    quick.step = -1;
    w.error_text.clear();
    w.info_text = "Quick Setup complete.";
}

}  // namespace

void Wizard::select_control(int control, bool gamepad) {
    capture_control = control;
    capture_gamepad = gamepad;
    quick_setup.step = -1;
    info_text.clear();
    error_text.clear();
}

void Wizard::assign_control(bool gamepad, SDL_JoystickID pad, int input) {
    if (quick_setup.step >= 0) {
        quick_setup_input(*this, gamepad, pad, input);
    } else {
        control_capture_input(*this, gamepad, pad, input);
    }
}

}  // namespace setup
