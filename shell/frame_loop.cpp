#include "shell/frame_loop.h"

#include <imgui.h>
#include <imgui_impl_sdl3.h>
#include <imgui_impl_sdlrenderer3.h>

#include <optional>

#include "shell/drawing_kit.h"
#include "shell/launcher_dpi.h"
#include "shell/launcher_look.h"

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

bool FrameLoop::next_event(SDL_Event& event) {
    if (!SDL_PollEvent(&event)) return false;
    fit_check();
    SDL_ConvertEventToRenderCoordinates(renderer, &event);
    return true;
}

void FrameLoop::allow_navigation(bool on) {
    constexpr ImGuiConfigFlags navigation = ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
    ImGuiIO& io = ImGui::GetIO();
    if (on) {
        io.ConfigFlags |= navigation;
    } else {
        io.ConfigFlags &= ~navigation;
    }
}

void FrameLoop::begin_frame() {
    ImGuiIO& io = ImGui::GetIO();
    ImGui_ImplSDLRenderer3_NewFrame();
    ImGui_ImplSDL3_NewFrame();
    fit_check();
    // The toolkit lays out in units of the interface scale; the renderer scales them back.
    io.DisplaySize.x /= LauncherDpi::scale;
    io.DisplaySize.y /= LauncherDpi::scale;
    io.DisplayFramebufferScale.x *= LauncherDpi::scale;
    io.DisplayFramebufferScale.y *= LauncherDpi::scale;
    ImGui::NewFrame();
}

void FrameLoop::present() {
    // Any tooltip a screen other than the window frame showed.
    draw_tooltips();
    ImGui::Render();
    SDL_SetRenderDrawColor(renderer, 20, 27, 32, 255);
    SDL_RenderClear(renderer);
    ImGui_ImplSDLRenderer3_RenderDrawData(ImGui::GetDrawData(), renderer);
    if (before_present) before_present();
    SDL_RenderPresent(renderer);
}

}  // namespace setup
