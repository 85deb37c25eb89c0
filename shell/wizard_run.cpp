// The wizard's side of the frame loop: the order of events, polls and drawing
// in one pass, and the run from the start-up wait to the last pass.
// It holds the members of the state object, Wizard, for the frame loop's pass.
#include "shell/wizard_run.h"

#include <imgui.h>
#include <imgui_impl_sdl3.h>

#include <cstdint>
#include <memory>
#include <utility>

#include "shell/frame_loop.h"
#include "shell/input_feeder.h"
#include "shell/wizard.h"
#include "update/update_screens.h"

namespace setup {

FrameLoop::Pass Wizard::run_pass(FrameLoop& loop, SDL_Texture* logo) {
    SDL_Event event;
    bool capturing = false;
    while (loop.next_event(event)) {
        capturing = capture_control >= 0 || quick_setup.step >= 0;
        const bool quit_event = event.type == SDL_EVENT_QUIT || event.type == SDL_EVENT_WINDOW_CLOSE_REQUESTED;
        if (quit_event ? update.state != LauncherUpdate::installing : !loop.startup_screen) {
            handle_event(event);
        }
        const bool press = event.type == SDL_EVENT_KEY_DOWN || event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN;
        if (capturing && press) {
            // The button that completed a capture must not also press a widget.
            const bool ended = capture_control == -1 && quick_setup.step == -1;
            if (ended && event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN) {
                loop.held_pad = event.gbutton.which;
                loop.held_button = static_cast<SDL_GamepadButton>(event.gbutton.button);
            }
            continue;
        }
        ImGui_ImplSDL3_ProcessEvent(&event);
    }
    // Every request of this pass has been answered: a later one is the player's next.
    if (quit_refusal == QuitRefusal::this_pass) quit_refusal = QuitRefusal::earlier;
    capturing = capture_control >= 0 || quick_setup.step >= 0;

    update.poll(SDL_GetTicks());
    if (update.state == LauncherUpdate::handing_over) return FrameLoop::Pass::handing_over;

    if (!loop.startup_screen) {
        poll_scores();
        if (poll_running_game()) return FrameLoop::Pass::game_running;
        if (update.state != LauncherUpdate::downloading && update.state != LauncherUpdate::installing) {
            poll_import();
        }
    }

    const auto held = pads.find(loop.held_pad);
    const bool still_held =
        loop.held_pad != 0 && held != pads.end() && SDL_GetGamepadButton(held->second.get(), loop.held_button);
    if (!still_held) loop.held_pad = 0;
    FrameLoop::allow_navigation(!still_held && !capturing);

    loop.begin_frame();
    if (loop.startup_screen) {
        switch (draw_startup_update()) {
        case startup_update::dismissed: loop.startup_screen = false; break;
        case startup_update::start_upgrade: update.upgrade(); break;
        case startup_update::open_notes: open_update_notes(); break;
        default: break;
        }
    } else {
        draw(logo);
    }
    loop.present();
    return FrameLoop::Pass::drawn;
}

void run_wizard(const WizardStart& start, FrameLoop& loop, Paths paths, std::string pending_watch) {
    const auto wizard = std::make_unique<Wizard>(start.window, std::move(paths));
    wizard->heading_font = start.heading_font;
    wizard->pending_watch = std::move(pending_watch);

    // Give the first update check a moment, so an offered update can be shown
    // before the pages; the window stays hidden meanwhile.
    const std::uint64_t deadline = SDL_GetTicks() + 2500;
    while (wizard->update.state == LauncherUpdate::checking || wizard->update.notes_download) {
        if (SDL_GetTicks() >= deadline) break;
        wizard->update.poll(SDL_GetTicks());
        SDL_PumpEvents();
        SDL_Delay(15);
    }
    loop.startup_screen = wizard->update.state == LauncherUpdate::available && wizard->update.package;

    wizard->show_launcher();

    while (!wizard->quit_requested) {
        if (start.feeder) start.feeder->before_pass(*wizard);
        const FrameLoop::Pass pass = wizard->run_pass(loop, start.logo);
        if (pass == FrameLoop::Pass::handing_over) break;
        SDL_Delay(pass == FrameLoop::Pass::game_running ? 80 : 10);
    }
}

}  // namespace setup
