// The launcher's event policy: quit and close requests, dropped files and
// links, gamepad hot-plug and the switch between gamepad and mouse input.
#include "import/ps_disc.h"
#include "online/watch_link.h"
#include "shell/utf8_text.h"
#include "shell/wizard.h"

#include <cstdlib>

namespace setup {

void Wizard::use_controller(SDL_JoystickID id) {
    const auto pad = pads.find(id);
    if (pad == pads.end()) return;
    current_pad = id;
    // A trigger held at the moment of the switch must be released before it
    // counts as a press.
    trigger_latches[0] = SDL_GetGamepadAxis(pad->second, SDL_GAMEPAD_AXIS_LEFT_TRIGGER) < 8000;
    trigger_latches[1] = SDL_GetGamepadAxis(pad->second, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER) < 8000;
}

void Wizard::open_controller(SDL_JoystickID id) {
    if (pads.contains(id)) return;
    SDL_Gamepad* pad = SDL_OpenGamepad(id);
    if (pad == nullptr) return;
    pads.emplace(id, pad);
    if (current_pad == 0) use_controller(id);
}

void Wizard::handle_event(const SDL_Event& event) {
    const bool pad_event = event.type == SDL_EVENT_GAMEPAD_ADDED || event.type == SDL_EVENT_GAMEPAD_REMOVED;
    if ((update.state == LauncherUpdate::downloading || update.state == LauncherUpdate::installing) && !pad_event) {
        return;
    }

    if (event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN || event.type == SDL_EVENT_GAMEPAD_AXIS_MOTION) {
        const SDL_JoystickID id =
            event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN ? event.gbutton.which : event.gaxis.which;
        const bool strong_axis = event.type == SDL_EVENT_GAMEPAD_AXIS_MOTION && std::abs(int{event.gaxis.value}) > 16000;
        if (event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN || strong_axis) {
            controller_mode = true;
            if (capture_control == -1 && quick_setup.step == -1 && id != current_pad) use_controller(id);
        }
        if (!strong_axis && event.type == SDL_EVENT_GAMEPAD_AXIS_MOTION) return;  // capture input arrives with the controls page
    }

    if (event.type == SDL_EVENT_KEY_DOWN || event.type == SDL_EVENT_FINGER_DOWN ||
        event.type == SDL_EVENT_MOUSE_BUTTON_DOWN) {
        controller_mode = false;
    }

    const bool close_request =
        event.type == SDL_EVENT_WINDOW_CLOSE_REQUESTED && event.window.windowID == SDL_GetWindowID(window);
    if (event.type == SDL_EVENT_QUIT || close_request) {
        if (!dialog_open() && save_options()) {
            quit_requested = true;
            import_progress.cancel.exchange(true);
        }
        return;
    }

    if (event.type == SDL_EVENT_DROP_FILE) {
        if (event.drop.data == nullptr) return;
        const std::string text = event.drop.data;
        if (text.size() >= 11 && text.starts_with("voscakelpa:")) {
            if (auto id = watch_replay_id(text); !id.empty()) pending_watch = std::move(id);
            return;
        }
        if (dialog_open() || picker_open) return;
        if (page == Page::files) {
            pending_imports.push_back(text);
        } else if (page == Page::ready &&
                   ps_disc::recognizes(utf8_path(text))) {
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
        SDL_CloseGamepad(pad->second);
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
}

}  // namespace setup
