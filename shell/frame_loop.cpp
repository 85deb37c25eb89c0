#include "shell/frame_loop.h"

#include <imgui.h>
#include <imgui_impl_sdl3.h>
#include <imgui_impl_sdlrenderer3.h>

#include <optional>

#include "shell/launcher_dpi.h"
#include "shell/launcher_look.h"
#include "shell/wizard.h"
#include "update/update_screens.h"

namespace setup {

ImFont* start_toolkit(SDL_Window* window, SDL_Renderer* renderer, const std::filesystem::path& font_file) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
    io.IniFilename = nullptr;
    io.ConfigNavCursorVisibleAlways = true;

    ImFont* heading = load_fonts(font_file);
    apply_launcher_style();

    ImGui_ImplSDL3_InitForSDLRenderer(window, renderer);
    ImGui_ImplSDL3_SetGamepadMode(ImGui_ImplSDL3_GamepadMode_AutoAll);
    ImGui_ImplSDLRenderer3_Init(renderer);

    ImGuiPlatformIO& platform = ImGui::GetPlatformIO();
    LauncherDpi::ime_hook = platform.Platform_SetImeDataFn;
    if (LauncherDpi::ime_hook != nullptr) platform.Platform_SetImeDataFn = &LauncherDpi::ime;
    // The launcher never moves the player's mouse pointer.
    io.BackendFlags &= ~ImGuiBackendFlags_HasSetMousePos;
    return heading;
}

void stop_toolkit() {
    ImGui_ImplSDLRenderer3_Shutdown();
    ImGui_ImplSDL3_Shutdown();
    ImGui::DestroyContext();
}

FrameLoop::FrameLoop(SDL_Window* main_window, SDL_Renderer* main_renderer)
    : window(main_window), renderer(main_renderer) {
    last_display = window_display();
    apply_fit(last_display, true);
}

FrameLoop::Display FrameLoop::window_display() const {
    return {SDL_GetDisplayForWindow(window), SDL_GetWindowDisplayScale(window)};
}

// Fits the interface to the display; at start-up also sizes and centres the
// window, later only keeps its size within the new limits.
void FrameLoop::apply_fit(Display display, bool startup) {
    SDL_Rect rect{};
    std::optional<Bounds> bounds;
    if (SDL_GetDisplayUsableBounds(display.id, &rect)) bounds = Bounds{rect.x, rect.y, rect.w, rect.h};
    const DpiFit fit = fit_display(bounds, display.scale);
    LauncherDpi::scale = fit.scale;
    SDL_SetRenderScale(renderer, fit.scale, fit.scale);
    SDL_SetWindowMinimumSize(window, fit.min_w, fit.min_h);
    if (startup) {
        SDL_SetWindowSize(window, fit.start_w, fit.start_h);
        if (fit.centre) SDL_SetWindowPosition(window, fit.x, fit.y);
        return;
    }
    const SDL_WindowFlags flags = SDL_GetWindowFlags(window);
    if (!bounds || (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) != 0) return;
    int w = 0, h = 0;
    if (!SDL_GetWindowSize(window, &w, &h)) return;
    int new_w = w, new_h = h;
    clamp_window_size(fit, new_w, new_h);
    if (new_w != w || new_h != h) SDL_SetWindowSize(window, new_w, new_h);
}

void FrameLoop::fit_check() {
    const Display now = window_display();
    if (now == last_display) return;
    last_display = now;
    apply_fit(now, false);
}

FrameLoop::Pass FrameLoop::run_pass(Wizard& wizard, SDL_Texture* logo) {
    ImGuiIO& io = ImGui::GetIO();

    SDL_Event event;
    bool capturing = false;
    while (SDL_PollEvent(&event)) {
        fit_check();
        SDL_ConvertEventToRenderCoordinates(renderer, &event);
        capturing = wizard.capture_control >= 0 || wizard.quick_setup.step >= 0;
        const bool quit_event = event.type == SDL_EVENT_QUIT || event.type == SDL_EVENT_WINDOW_CLOSE_REQUESTED;
        if (quit_event ? wizard.update.state != LauncherUpdate::installing : !startup_screen) {
            wizard.handle_event(event);
        }
        const bool press = event.type == SDL_EVENT_KEY_DOWN || event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN;
        if (capturing && press) {
            // The button that completed a capture must not also press a widget.
            const bool ended = wizard.capture_control == -1 && wizard.quick_setup.step == -1;
            if (ended && event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN) {
                held_pad = event.gbutton.which;
                held_button = static_cast<SDL_GamepadButton>(event.gbutton.button);
            }
            continue;
        }
        ImGui_ImplSDL3_ProcessEvent(&event);
    }
    capturing = wizard.capture_control >= 0 || wizard.quick_setup.step >= 0;

    wizard.update.poll(SDL_GetTicks());
    if (wizard.update.state == LauncherUpdate::handing_over) return Pass::handing_over;

    if (!startup_screen) {
        wizard.poll_scores();
        if (wizard.poll_running_game()) return Pass::game_running;
        if (wizard.update.state != LauncherUpdate::downloading && wizard.update.state != LauncherUpdate::installing) {
            wizard.poll_import();
        }
    }

    const auto held = wizard.pads.find(held_pad);
    const bool still_held =
        held_pad != 0 && held != wizard.pads.end() && SDL_GetGamepadButton(held->second, held_button);
    if (still_held) {
        io.ConfigFlags &= ~(ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad);
    } else {
        held_pad = 0;
        if (capturing) {
            io.ConfigFlags &= ~(ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad);
        } else {
            io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
        }
    }

    ImGui_ImplSDLRenderer3_NewFrame();
    ImGui_ImplSDL3_NewFrame();
    fit_check();
    // The toolkit lays out in units of the interface scale; the renderer scales them back.
    io.DisplaySize.x /= LauncherDpi::scale;
    io.DisplaySize.y /= LauncherDpi::scale;
    io.DisplayFramebufferScale.x *= LauncherDpi::scale;
    io.DisplayFramebufferScale.y *= LauncherDpi::scale;
    ImGui::NewFrame();

    if (startup_screen) {
        switch (wizard.draw_startup_update()) {
        case startup_update::dismissed: startup_screen = false; break;
        case startup_update::start_upgrade: wizard.update.upgrade(); break;
        case startup_update::open_notes: wizard.open_update_notes(); break;
        default: break;
        }
    } else {
        wizard.draw(logo);
    }

    ImGui::Render();
    SDL_SetRenderDrawColor(renderer, 20, 27, 32, 255);
    SDL_RenderClear(renderer);
    ImGui_ImplSDLRenderer3_RenderDrawData(ImGui::GetDrawData(), renderer);
    if (before_present) before_present();
    SDL_RenderPresent(renderer);
    return Pass::drawn;
}

}  // namespace setup
