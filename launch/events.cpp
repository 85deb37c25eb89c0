// The launcher's event policy: quit and close requests, dropped files and
// links, gamepad hot-plug, the switch between gamepad and mouse input, and
// the keys, buttons, triggers and stick directions a binding capture takes.
// It holds the members of the state object, Wizard, for the event handling of every frame.
#include "base/utf8_text.h"
#include "import/ps_disc.h"
#include "online/watch_link.h"
#include "shell/wizard.h"

#include <cstdlib>
#include <utility>

namespace setup {

void Wizard::use_controller(SDL_JoystickID id) {
    const auto pad = pads.find(id);
    if (pad == pads.end()) return;
    current_pad = id;
    // A trigger held at the moment of the switch must be released before it
    // counts as a press.
    trigger_latches[0] = SDL_GetGamepadAxis(pad->second.get(), SDL_GAMEPAD_AXIS_LEFT_TRIGGER) < 8000;
    trigger_latches[1] = SDL_GetGamepadAxis(pad->second.get(), SDL_GAMEPAD_AXIS_RIGHT_TRIGGER) < 8000;
}

void Wizard::open_controller(SDL_JoystickID id) {
    if (pads.contains(id)) return;
    SdlHandle<SDL_Gamepad, SDL_CloseGamepad> pad(SDL_OpenGamepad(id));
    if (!pad) return;
    pads.emplace(id, std::move(pad));
    if (current_pad == 0) use_controller(id);
}

void Wizard::handle_event(const SDL_Event& event) {
    const bool pad_event = event.type == SDL_EVENT_GAMEPAD_ADDED || event.type == SDL_EVENT_GAMEPAD_REMOVED;
    if ((update.state == LauncherUpdate::downloading || update.state == LauncherUpdate::installing) && !pad_event) {
        return;
    }

    if (event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN || event.type == SDL_EVENT_GAMEPAD_AXIS_MOTION) {
        const SDL_JoystickID id = event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN ? event.gbutton.which : event.gaxis.which;
        const bool strong_axis =
            event.type == SDL_EVENT_GAMEPAD_AXIS_MOTION && std::abs(int{event.gaxis.value}) > 16000;
        if (event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN || strong_axis) {
            controller_mode = true;
            if (capture_control == -1 && quick_setup.step == -1 && id != current_pad) use_controller(id);
        }
        // A trigger's release is a weak motion: it must still reach the
        // capture, or the trigger's latch never re-arms.
        if (!strong_axis && event.type == SDL_EVENT_GAMEPAD_AXIS_MOTION) {
            capture_input(event);
            return;
        }
    }

    if (event.type == SDL_EVENT_KEY_DOWN || event.type == SDL_EVENT_FINGER_DOWN ||
        event.type == SDL_EVENT_MOUSE_BUTTON_DOWN) {
        controller_mode = false;
    }

    const bool close_request =
        event.type == SDL_EVENT_WINDOW_CLOSE_REQUESTED && event.window.windowID == SDL_GetWindowID(window);
    if (event.type == SDL_EVENT_QUIT || close_request) {
        if (!dialog_open() && save_options_to_quit()) {
            quit_requested = true;
            import_progress.cancel.exchange(true);
        }
        return;
    }

    // A watch link may come as a file (a URI list entry) or, from X11 and
    // browsers, as plain text; any other dropped text means nothing here.
    if (event.type == SDL_EVENT_DROP_FILE || event.type == SDL_EVENT_DROP_TEXT) {
        if (event.drop.data == nullptr) return;
        const std::string text = event.drop.data;
        if (text.starts_with("voscakelpa:")) {
            if (auto id = watch_replay_id(text); !id.empty()) pending_watch = std::move(id);
            return;
        }
        if (event.type == SDL_EVENT_DROP_TEXT || dialog_open() || picker_open) return;
        if (page == Page::replays) {
            if (!transfer_task.valid()) import_replay(utf8_path(text));
        } else if (page == Page::files) {
            pending_imports.push_back(text);
        } else if (page == Page::ready && ps_disc::recognizes(utf8_path(text))) {
            // The Play page takes only the extra ship's disc, the one import it has a use for.
            pending_imports.push_back(text);
        }
        return;
    }

    if (event.type == SDL_EVENT_GAMEPAD_ADDED) {
        open_controller(event.gdevice.which);
        return;
    }

    if (event.type == SDL_EVENT_GAMEPAD_REMOVED) {
        const SDL_JoystickID id = event.gdevice.which;
        const auto pad = pads.find(id);
        if (pad == pads.end()) return;
        if (id == current_pad) {
            const bool quick_affected = quick_setup.step >= 0 && (quick_setup.step == 0 || quick_setup.gamepad);
            const bool capture_affected = quick_setup.step < 0 && capture_control >= 0 && capture_gamepad;
            if (quick_affected || capture_affected) {
                capture_control = -1;
                capture_gamepad = false;
                quick_setup.step = -1;
                error_text.clear();
                info_text = "Controller disconnected.";
            }
        }
        pads.erase(pad);
        if (id == current_pad) {
            current_pad = 0;
            if (!pads.empty()) {
                use_controller(pads.begin()->first);
            } else {
                controller_mode = false;
            }
        }
        return;
    }

    capture_input(event);
}

void Wizard::capture_input(const SDL_Event& event) {
    if (page != Page::controls || (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) == 0) return;
    const bool active = capture_control >= 0 || quick_setup.step >= 0;
    const auto cancel = [this] {
        capture_control = -1;
        capture_gamepad = false;
        quick_setup.step = -1;
        info_text.clear();
        error_text.clear();
    };

    if (event.type == SDL_EVENT_KEY_DOWN) {
        if (event.key.repeat) return;
        const SDL_Scancode key = event.key.scancode;
        if (key == SDL_SCANCODE_ESCAPE || key == SDL_SCANCODE_AC_BACK) {
            if (active) cancel();
            return;
        }
        if (!active) return;
        // The game keeps these keys for its own shortcuts.
        if (key == SDL_SCANCODE_F11 || key == SDL_SCANCODE_F12 ||
            (key == SDL_SCANCODE_RETURN && (event.key.mod & SDL_KMOD_ALT) != 0)) {
            info_text = "Game shortcut. Try another key.";
            return;
        }
        if (key == SDL_SCANCODE_UNKNOWN || *SDL_GetScancodeName(key) == '\0') return;
        assign_control(false, 0, key);
        return;
    }

    if (event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN) {
        if (event.gbutton.which != current_pad) return;
        if (event.gbutton.button == SDL_GAMEPAD_BUTTON_BACK || event.gbutton.button == SDL_GAMEPAD_BUTTON_GUIDE) {
            if (active) cancel();
            return;
        }
        if (active) assign_control(true, current_pad, event.gbutton.button);
        return;
    }

    if (event.type != SDL_EVENT_GAMEPAD_AXIS_MOTION || event.gaxis.which != current_pad) return;
    const int value = event.gaxis.value;
    const int axis = event.gaxis.axis;
    if (axis == SDL_GAMEPAD_AXIS_LEFTX || axis == SDL_GAMEPAD_AXIS_LEFTY) {
        if (quick_setup.step < 0) return;
        const int direction = value > 20000 ? 1 : value < -20000 ? -1 : 0;
        const bool y = axis == SDL_GAMEPAD_AXIS_LEFTY;
        const bool matches =
            (quick_setup.step == 0 && y && direction == -1) || (quick_setup.step == 1 && y && direction == 1) ||
            (quick_setup.step == 2 && !y && direction == -1) || (quick_setup.step == 3 && !y && direction == 1);
        if (matches) assign_control(true, current_pad, -1);
        return;
    }
    if (axis != SDL_GAMEPAD_AXIS_LEFT_TRIGGER && axis != SDL_GAMEPAD_AXIS_RIGHT_TRIGGER) return;
    const bool left = axis == SDL_GAMEPAD_AXIS_LEFT_TRIGGER;
    bool& released = trigger_latches[left ? 0 : 1];
    if (value < 8000) {
        released = true;
        return;
    }
    if (value <= 16384 || !released) return;
    released = false;
    if (active) assign_control(true, current_pad, left ? vosca_controls::left_trigger : vosca_controls::right_trigger);
}

}  // namespace setup
