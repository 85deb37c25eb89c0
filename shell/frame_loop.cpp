#include "shell/frame_loop.h"

#include <imgui.h>
#include <imgui_impl_sdl3.h>
#include <imgui_impl_sdlrenderer3.h>

#include <cstring>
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

namespace {

// The video drivers on which the toolkit's SDL back end reads the global
// pointer in every frame (its own list, matched the way it matches it).
bool back_end_reads_global_pointer() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return false;
    for (const char* name : {"windows", "cocoa", "x11", "DIVE", "VMAN"}) {
        if (std::strncmp(driver, name, std::strlen(name)) == 0) return true;
    }
    return false;
}

}  // namespace

FrameLoop::FrameLoop(SDL_Window* main_window, SDL_Renderer* main_renderer)
    : window(main_window), renderer(main_renderer), global_pointer(back_end_reads_global_pointer()) {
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

// While the window has the keyboard, the toolkit's back end feeds the pointer
// on its own in every frame: the global position less the window's, in
// window pixels, not divided by the interface scale. That position comes
// after the events' and wins, so at any scale above 1 the toolkit would
// hover and click whatever lies at a multiple of the real pointer. The same
// position in render coordinates, fed after the back end's, is the one the
// toolkit keeps. It is fed while a button is held too (the back end then
// feeds none), which is the pointer the events give, unclamped.
void FrameLoop::feed_pointer() {
    if (!global_pointer || SDL_GetKeyboardFocus() != window) return;
    float global_x = 0, global_y = 0;
    int window_x = 0, window_y = 0;
    SDL_GetGlobalMouseState(&global_x, &global_y);
    if (!SDL_GetWindowPosition(window, &window_x, &window_y)) return;
    float x = 0, y = 0;
    if (!SDL_RenderCoordinatesFromWindow(renderer, global_x - static_cast<float>(window_x),
                                         global_y - static_cast<float>(window_y), &x, &y)) {
        return;
    }
    ImGui::GetIO().AddMousePosEvent(x, y);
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
    feed_pointer();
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
