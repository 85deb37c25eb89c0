// Looking up bindings: which section holds a pad's bindings, what a control
// is bound to on a pad, which rows the Controls page lists, and the names of
// gamepad inputs as the player knows them.
// It holds the members of the state object, Wizard, for the binding look-ups of the Controls page.
#include <array>

#include "shell/wizard.h"

namespace setup {

std::string Wizard::friendly_pad(SDL_Gamepad* pad, const std::string& stored) {
    return vosca_controls::display_name(stored, [pad](SDL_GamepadButton button) {
        return pad != nullptr ? SDL_GetGamepadButtonLabel(pad, button) : SDL_GAMEPAD_BUTTON_LABEL_UNKNOWN;
    });
}

int Wizard::pad_input(const std::string& name) { return vosca_controls::button_code(name); }

std::string Wizard::pad_section(SDL_JoystickID pad) const {
    std::array<char, 33> guid{};
    SDL_GUIDToString(SDL_GetGamepadGUIDForID(pad), guid.data(), static_cast<int>(guid.size()));
    return std::string("gamepad ") + guid.data();
}

std::string Wizard::gamepad_binding(SDL_JoystickID pad, int control) const {
    const std::string key(vosca_controls::settings_key(control));
    const std::string generic = settings_ini.get("gamepad", key, std::string(vosca_controls::default_button(control)));
    return settings_ini.get(pad_section(pad), key, generic);
}

std::vector<Wizard::ControlRow> Wizard::control_rows() const {
    return vosca_controls::rows(saturn_installed, arcade_installed);
}

}  // namespace setup
