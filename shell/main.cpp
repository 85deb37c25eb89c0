// The launcher's entry point: command line, start-up, the frame loop and
// shutdown. All page logic lives in setup::Wizard; this file only orders the
// calls and owns the process-wide objects.
#include <SDL3/SDL.h>
#include <SDL3/SDL_main.h>
#include <imgui.h>
#include <imgui_impl_sdl3.h>
#include <imgui_impl_sdlrenderer3.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/launcher_look.h"
#include "shell/launcher_dpi.h"
#include "shell/wizard.h"

namespace {

using setup::DpiFit;
using setup::LauncherDpi;

struct Display {
    SDL_DisplayID id = 0;
    float scale = 0.0f;
    bool operator==(const Display&) const = default;
};

Display window_display(SDL_Window* window) {
    return {SDL_GetDisplayForWindow(window), SDL_GetWindowDisplayScale(window)};
}

// Fits the interface to the display; at start-up also sizes and centres the
// window, later only keeps its size within the new limits.
void apply_fit(SDL_Window* window, SDL_Renderer* renderer, Display display, bool startup) {
    SDL_Rect rect{};
    std::optional<setup::Bounds> bounds;
    if (SDL_GetDisplayUsableBounds(display.id, &rect)) bounds = setup::Bounds{rect.x, rect.y, rect.w, rect.h};
    const DpiFit fit = setup::fit_display(bounds, display.scale);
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
    setup::clamp_window_size(fit, new_w, new_h);
    if (new_w != w || new_h != h) SDL_SetWindowSize(window, new_w, new_h);
}

struct Session {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* logo = nullptr;
    Display last_display;
    bool toolkit_started = false;

    void fit_check() {
        const Display now = window_display(window);
        if (now == last_display) return;
        last_display = now;
        apply_fit(window, renderer, now, false);
    }
};

int run(std::string pending_watch) {
    SDL_SetAppMetadata(setup::vosca_game_title, nullptr, "local.voscakelpa.native");
    if (!SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMEPAD)) {
        throw std::runtime_error("The setup window could not open. Check that your display is connected.");
    }
    setup::Paths paths = setup::setup_paths();

    Session s;
    s.window = SDL_CreateWindow(setup::vosca_game_title, 960, 660,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY);
    if (s.window == nullptr) throw std::runtime_error("The setup window could not open.");
    SDL_SetWindowMinimumSize(s.window, 560, 470);
    s.renderer = SDL_CreateRenderer(s.window, nullptr);
    if (s.renderer == nullptr) throw std::runtime_error("Could not start the setup display.");
    SDL_SetRenderVSync(s.renderer, 1);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
    io.IniFilename = nullptr;
    io.ConfigNavCursorVisibleAlways = true;

    ImFont* heading = setup::load_fonts(paths.font_file);
    setup::apply_launcher_style();

    ImGui_ImplSDL3_InitForSDLRenderer(s.window, s.renderer);
    ImGui_ImplSDL3_SetGamepadMode(ImGui_ImplSDL3_GamepadMode_AutoAll);
    ImGui_ImplSDLRenderer3_Init(s.renderer);
    s.toolkit_started = true;

    ImGuiPlatformIO& platform = ImGui::GetPlatformIO();
    LauncherDpi::ime_hook = platform.Platform_SetImeDataFn;
    if (LauncherDpi::ime_hook != nullptr) platform.Platform_SetImeDataFn = &LauncherDpi::ime;
    // The launcher never moves the player's mouse pointer.
    io.BackendFlags &= ~ImGuiBackendFlags_HasSetMousePos;

    s.last_display = window_display(s.window);
    apply_fit(s.window, s.renderer, s.last_display, true);

    s.logo = setup::load_logo(s.renderer);

    // From here on an error must still destroy the wizard before the box shows.
    auto wizard = std::make_unique<setup::Wizard>(s.window, std::move(paths));
    wizard->heading_font = heading;
    wizard->pending_watch = std::move(pending_watch);

    struct Teardown {
        Session& s;
        std::unique_ptr<setup::Wizard>& wizard;
        ~Teardown() {
            wizard.reset();
            if (s.logo != nullptr) SDL_DestroyTexture(s.logo);
        }
    } teardown{s, wizard};

    // Give the first update check a moment, so an offered update can be shown
    // before the pages; the window stays hidden meanwhile.
    const std::uint64_t deadline = SDL_GetTicks() + 2500;
    while (wizard->update.state == setup::LauncherUpdate::checking || wizard->update.notes_download) {
        if (SDL_GetTicks() >= deadline) break;
        wizard->update.poll(SDL_GetTicks());
        SDL_PumpEvents();
        SDL_Delay(15);
    }
    bool startup_screen = wizard->update.state == setup::LauncherUpdate::available && wizard->update.package;

    wizard->show_launcher();

    SDL_JoystickID held_pad = 0;
    SDL_GamepadButton held_button = SDL_GAMEPAD_BUTTON_INVALID;

    while (!wizard->quit_requested) {
        SDL_Event event;
        bool capturing = false;
        while (SDL_PollEvent(&event)) {
            s.fit_check();
            SDL_ConvertEventToRenderCoordinates(s.renderer, &event);
            capturing = wizard->capture_control >= 0 || wizard->quick_setup.step >= 0;
            const bool quit_event = event.type == SDL_EVENT_QUIT || event.type == SDL_EVENT_WINDOW_CLOSE_REQUESTED;
            if (quit_event ? wizard->update.state != setup::LauncherUpdate::installing : !startup_screen) {
                wizard->handle_event(event);
            }
            const bool press = event.type == SDL_EVENT_KEY_DOWN || event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN;
            if (capturing && press) {
                // The button that completed a capture must not also press a widget.
                const bool ended = wizard->capture_control == -1 && wizard->quick_setup.step == -1;
                if (ended && event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN) {
                    held_pad = event.gbutton.which;
                    held_button = static_cast<SDL_GamepadButton>(event.gbutton.button);
                }
                continue;
            }
            ImGui_ImplSDL3_ProcessEvent(&event);
        }
        capturing = wizard->capture_control >= 0 || wizard->quick_setup.step >= 0;

        wizard->update.poll(SDL_GetTicks());
        if (wizard->update.state == setup::LauncherUpdate::handing_over) break;

        if (!startup_screen) {
            wizard->poll_scores();
            if (wizard->poll_running_game()) {
                SDL_Delay(80);
                continue;
            }
            if (wizard->update.state != setup::LauncherUpdate::downloading &&
                wizard->update.state != setup::LauncherUpdate::installing) {
                wizard->poll_import();
            }
        }

        const auto held = wizard->pads.find(held_pad);
        const bool still_held = held_pad != 0 && held != wizard->pads.end() &&
                                SDL_GetGamepadButton(held->second, held_button);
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
        s.fit_check();
        // The toolkit lays out in units of the interface scale; the renderer scales them back.
        io.DisplaySize.x /= LauncherDpi::scale;
        io.DisplaySize.y /= LauncherDpi::scale;
        io.DisplayFramebufferScale.x *= LauncherDpi::scale;
        io.DisplayFramebufferScale.y *= LauncherDpi::scale;
        ImGui::NewFrame();

        if (startup_screen) {
            switch (wizard->draw_startup_update()) {
            case 1: startup_screen = false; break;
            case 2: wizard->update.upgrade(); break;
            case 3: wizard->open_update_notes(); break;
            default: break;
            }
        } else {
            wizard->draw(s.logo);
        }

        ImGui::Render();
        SDL_SetRenderDrawColor(s.renderer, 20, 27, 32, 255);
        SDL_RenderClear(s.renderer);
        ImGui_ImplSDLRenderer3_RenderDrawData(ImGui::GetDrawData(), s.renderer);
        SDL_RenderPresent(s.renderer);
        SDL_Delay(10);
    }

    wizard.reset();
    if (s.logo != nullptr) SDL_DestroyTexture(s.logo);
    s.logo = nullptr;
    ImGui_ImplSDLRenderer3_Shutdown();
    ImGui_ImplSDL3_Shutdown();
    ImGui::DestroyContext();
    SDL_DestroyRenderer(s.renderer);
    SDL_DestroyWindow(s.window);
    SDL_Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const auto watch = setup::parse_command_line(args);
    if (!watch) return 2;
    try {
        return run(*watch);
    } catch (const std::exception& error) {
        if (!SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, setup::vosca_game_title, error.what(), nullptr)) {
            // Without a display nobody would see the box; leave the reason on stderr.
            std::fprintf(stderr, "%s: %s\n", setup::vosca_game_title, error.what());
        }
        SDL_Quit();
        return 1;
    }
}
