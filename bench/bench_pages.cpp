// The scale figures of `make bench`: the in-launcher file chooser and the
// Replays page with many entries, in the headless page harness (SDL's
// offscreen video driver and software renderer), one page and size per
// process.
//
//   vosca-bench-pages chooser|replays COUNT CACHE_FOLDER
//
// Prints three lines:
//   listing_ms X        the listing the player waits for when the list opens
//   frames_ms A B ...   each frame's own work, in milliseconds
//   scrolled Y of M     how far the list was scrolled, for a sanity check
//
// A frame's own work is the time from the end of the toolkit's NewFrame to
// the end of its Render: the wizard's drawing of the frame (the window frame
// and the page) and the toolkit's layout and draw lists. Events, polls and
// the renderer's drawing and present are left out: they are the same for any
// page, and the software renderer of this harness says nothing of a player's
// graphics card. The toolkit's item hooks, which the harness compiles in to
// find widgets, are switched off while frames are timed.
//
// The frames: the list's first frames, for the replays then the opening of
// the library's list (a click on the combo box while the page has one), then
// mouse-wheel scrolling over the list, then keyboard navigation (End, Page Up,
// Down, Home, Page Down) and a few idle frames.
#include <SDL3/SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/wizard.h"
#include "support/page_harness.h"
#include "support/process_environment.h"

namespace {

namespace fs = std::filesystem;
using testing_support::HarnessOptions;
using testing_support::PageHarness;

using Clock = std::chrono::steady_clock;

// Times each frame's own work through the toolkit's context hooks.
struct FrameTimer {
    bool on = false;
    Clock::time_point began;
    std::vector<double> milliseconds;
};

FrameTimer timer;

void frame_began(ImGuiContext*, ImGuiContextHook*) { timer.began = Clock::now(); }

void frame_rendered(ImGuiContext*, ImGuiContextHook*) {
    if (!timer.on) return;
    timer.milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - timer.began).count());
}

void install_timer() {
    ImGuiContextHook began{};
    began.Type = ImGuiContextHookType_NewFramePost;
    began.Callback = frame_began;
    ImGui::AddContextHook(ImGui::GetCurrentContext(), &began);
    ImGuiContextHook rendered{};
    rendered.Type = ImGuiContextHookType_RenderPost;
    rendered.Callback = frame_rendered;
    ImGui::AddContextHook(ImGui::GetCurrentContext(), &rendered);
}

// Frames drawn from here on are timed, with the item hooks off; or the
// reverse, to find a widget.
void timing(bool on) {
    timer.on = on;
    ImGui::GetCurrentContext()->TestEngineHookItems = !on;
}

void touch(const fs::path& file) { std::ofstream(file, std::ios::binary); }

// A folder of `count` entries for the replay chooser: every 20th a folder,
// the others replays. Kept between runs; rebuilt when incomplete.
fs::path chooser_folder(const fs::path& cache, int count) {
    const fs::path folder = cache / ("chooser-" + std::to_string(count));
    const fs::path complete = cache / ("chooser-" + std::to_string(count) + ".complete");
    if (fs::exists(complete)) return folder;
    fs::remove_all(folder);
    fs::create_directories(folder);
    char name[64];
    for (int i = 0; i < count; ++i) {
        if (i % 20 == 0) {
            std::snprintf(name, sizeof name, "Folder %06d", i);
            fs::create_directory(folder / name);
        } else {
            std::snprintf(name, sizeof name, "Replay %06d.vkr", i);
            touch(folder / name);
        }
    }
    touch(complete);
    return folder;
}

// A replay library of `count` recordings, each "<stamp>/<stamp>.vkr", one
// second apart. Kept between runs; rebuilt when incomplete.
fs::path replay_library(const fs::path& cache, int count) {
    const fs::path library = cache / ("replays-" + std::to_string(count));
    const fs::path complete = cache / ("replays-" + std::to_string(count) + ".complete");
    if (fs::exists(complete)) return library;
    fs::remove_all(library);
    fs::create_directories(library);
    char stamp[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(stamp, sizeof stamp, "2026-%02d-%02d %02d.%02d.%02d Saturn", 1 + i / (86400 * 28),
                      1 + (i / 86400) % 28, (i / 3600) % 24, (i / 60) % 60, i % 60);
        fs::create_directory(library / stamp);
        touch(library / stamp / (std::string(stamp) + ".vkr"));
    }
    touch(complete);
    return library;
}

// The shown window whose content is tallest: the scrolling list.
ImGuiWindow* tallest_window() {
    ImGuiWindow* tallest = nullptr;
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
        if (!window->WasActive || window->Hidden) continue;
        if (tallest == nullptr || window->ContentSize.y > tallest->ContentSize.y) tallest = window;
    }
    return tallest;
}

void wheel(PageHarness& ui, float x, float y, float notches) {
    float wx = 0, wy = 0;
    SDL_RenderCoordinatesToWindow(ui.renderer(), x, y, &wx, &wy);
    SDL_Event event{};
    event.type = SDL_EVENT_MOUSE_WHEEL;
    event.wheel.windowID = SDL_GetWindowID(ui.window());
    event.wheel.y = notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    event.wheel.mouse_x = wx;
    event.wheel.mouse_y = wy;
    if (!SDL_PushEvent(&event)) throw std::runtime_error(std::string("no wheel event: ") + SDL_GetError());
    ui.frame();
}

int run(const std::string& page, int count, const fs::path& cache) {
    fs::create_directories(cache);
    const bool replays = page == "replays";
    const fs::path source = replays ? replay_library(cache, count) : chooser_folder(cache, count);

    HarnessOptions options;
    options.prepare = [&](const fs::path& data) {
        std::ofstream(data / "settings.ini")
            << "[online]\nautomatic_scores = off\nreplay_uploads = false\nscore_uploads = false\n";
        if (replays) fs::create_directory_symlink(source, data / "replays");
    };
    PageHarness ui(options);
    setup::Wizard& w = ui.wizard();
    install_timer();
    ui.frame(2);

    const Clock::time_point listing_began = Clock::now();
    if (replays) {
        w.show_page(setup::Page::replays);
    } else {
        w.picker_folder = source;
        w.controller_mode = true;
        w.browse(true, setup::FileDialog::replay_open);
    }
    const double listing = std::chrono::duration<double, std::milli>(Clock::now() - listing_began).count();
    const std::size_t listed = replays ? w.replays.size() : w.picker_entries.size();
    if (listed != static_cast<std::size_t>(count)) {
        std::fprintf(stderr, "listed %zu of %d entries\n", listed, count);
        return 1;
    }

    timing(true);
    ui.frame(3);
    if (replays) {
        timing(false);
        ui.frame();
        const bool combo = ui.find("##recording").has_value();
        timing(true);
        if (combo) {
            ui.click("##recording");
            ui.frame(2);
        }
    }
    ImGuiWindow* list = tallest_window();
    if (list == nullptr) throw std::runtime_error("no list window");
    const float x = (list->InnerRect.Min.x + list->InnerRect.Max.x) / 2;
    const float y = (list->InnerRect.Min.y + list->InnerRect.Max.y) / 2;
    ui.move_mouse(x, y);
    for (int i = 0; i < 40; ++i) wheel(ui, x, y, -3.0f);
    const ImGuiID list_id = list->ID;
    const auto scroll = [&] {
        ImGuiWindow* window = ImGui::FindWindowByID(list_id);
        return window == nullptr ? ImVec2(0, 0) : ImVec2(window->Scroll.y, window->ScrollMax.y);
    };
    const ImVec2 wheeled = scroll();
    ui.press(SDLK_END);
    ui.frame(2);
    const ImVec2 ended = scroll();
    for (int i = 0; i < 5; ++i) ui.press(SDLK_PAGEUP);
    for (int i = 0; i < 5; ++i) ui.press(SDLK_DOWN);
    ui.press(SDLK_HOME);
    for (int i = 0; i < 5; ++i) ui.press(SDLK_PAGEDOWN);
    ui.frame(5);
    timing(false);

    std::printf("listing_ms %.3f\nframes_ms", listing);
    for (const double ms : timer.milliseconds) std::printf(" %.3f", ms);
    std::printf("\nscrolled %.0f of %.0f by the wheel, %.0f after End\n", wheeled.x, wheeled.y, ended.x);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // What the test main sets for every page test: headless SDL, no update check.
    testing_support::set_process_variable("ZIZEVEZEVUDOZA", "1");
    testing_support::set_process_variable("SDL_VIDEO_DRIVER", "offscreen");
    testing_support::set_process_variable("SDL_RENDER_DRIVER", "software");
    testing_support::set_process_variable("SDL_AUDIO_DRIVER", "dummy");
    const std::string page = argc == 4 ? argv[1] : "";
    if (page != "chooser" && page != "replays") {
        std::fprintf(stderr, "usage: vosca-bench-pages chooser|replays COUNT CACHE_FOLDER\n");
        return 2;
    }
    try {
        return run(page, std::atoi(argv[2]), argv[3]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
