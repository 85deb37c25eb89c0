// The launcher's entry point: command line, start-up, the frame loop and
// shutdown. All page logic lives in setup::Wizard; this file only orders the
// calls and owns the process-wide objects.
#include <SDL3/SDL.h>
#include <SDL3/SDL_main.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/frame_loop.h"
#include "shell/launcher_look.h"
#include "shell/wizard.h"

namespace {

struct Session {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* logo = nullptr;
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

    ImFont* heading = setup::start_toolkit(s.window, s.renderer, paths.font_file);
    setup::FrameLoop loop(s.window, s.renderer);

    // From here on an error must still destroy the wizard, then the logo,
    // before the box shows.
    std::unique_ptr<setup::Wizard> wizard;
    struct Teardown {
        Session& s;
        std::unique_ptr<setup::Wizard>& wizard;
        ~Teardown() {
            wizard.reset();
            if (s.logo != nullptr) SDL_DestroyTexture(s.logo);
        }
    } teardown{s, wizard};

    s.logo = setup::load_logo(s.renderer);
    wizard = std::make_unique<setup::Wizard>(s.window, std::move(paths));
    wizard->heading_font = heading;
    wizard->pending_watch = std::move(pending_watch);

    // Give the first update check a moment, so an offered update can be shown
    // before the pages; the window stays hidden meanwhile.
    const std::uint64_t deadline = SDL_GetTicks() + 2500;
    while (wizard->update.state == setup::LauncherUpdate::checking || wizard->update.notes_download) {
        if (SDL_GetTicks() >= deadline) break;
        wizard->update.poll(SDL_GetTicks());
        SDL_PumpEvents();
        SDL_Delay(15);
    }
    loop.startup_screen = wizard->update.state == setup::LauncherUpdate::available && wizard->update.package;

    wizard->show_launcher();

    while (!wizard->quit_requested) {
        const setup::FrameLoop::Pass pass = loop.run_pass(*wizard, s.logo);
        if (pass == setup::FrameLoop::Pass::handing_over) break;
        SDL_Delay(pass == setup::FrameLoop::Pass::game_running ? 80 : 10);
    }

    wizard.reset();
    if (s.logo != nullptr) SDL_DestroyTexture(s.logo);
    s.logo = nullptr;
    setup::stop_toolkit();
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
        // Also on stderr: where no box can be shown (or nobody answers it), the
        // reason is not lost.
        const char* detail = SDL_GetError();
        std::fprintf(stderr, "%s: %s%s%s\n", setup::vosca_game_title, error.what(), *detail != '\0' ? " SDL: " : "",
                     detail);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, setup::vosca_game_title, error.what(), nullptr);
        SDL_Quit();
        return 1;
    }
}
