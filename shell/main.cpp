// The launcher's entry point: command line, start-up, the frame loop and
// shutdown. All page logic lives in setup::Wizard; this file only orders the
// calls and owns the process-wide objects.
#include <SDL3/SDL.h>
#include <SDL3/SDL_main.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/sdl_handle.h"
#include "base/types.h"
#include "shell/command_line.h"
#include "shell/frame_loop.h"
#include "shell/input_feeder.h"
#include "shell/launcher_look.h"
#include "shell/wizard_run.h"

namespace {

using Window = setup::SdlHandle<SDL_Window, SDL_DestroyWindow>;
using Renderer = setup::SdlHandle<SDL_Renderer, SDL_DestroyRenderer>;
using Texture = setup::SdlHandle<SDL_Texture, SDL_DestroyTexture>;

// The toolkit on the main window, stopped again with its owner.
struct Toolkit {
    Toolkit(SDL_Window* window, SDL_Renderer* renderer, const std::filesystem::path& font_file)
        : heading(setup::start_toolkit(window, renderer, font_file)) {}
    ~Toolkit() { setup::stop_toolkit(); }
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;

    ImFont* heading;
};

// Everything here is released in reverse order of declaration, on the error
// path too, before the caller shows the error: the logo, the toolkit, the
// renderer and the window (the wizard is gone before run_wizard returns).
void run_launcher(std::string pending_watch, setup::Paths paths) {
    // Only the test installation has one; its pad must exist before the wizard
    // looks for pads, and it is detached after the toolkit closed its handles.
    const std::unique_ptr<setup::InputFeeder> feeder = setup::start_input_feeder();
    const Window window(SDL_CreateWindow(setup::vosca_game_title, 960, 660,
                                         SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY));
    if (!window) throw std::runtime_error("The setup window could not open.");
    SDL_SetWindowMinimumSize(window.get(), 560, 470);
    const Renderer renderer(SDL_CreateRenderer(window.get(), nullptr));
    if (!renderer) throw std::runtime_error("Could not start the setup display.");
    SDL_SetRenderVSync(renderer.get(), 1);

    const Toolkit toolkit(window.get(), renderer.get(), paths.font_file);
    setup::FrameLoop loop(window.get(), renderer.get());

    const Texture logo(setup::load_logo(renderer.get()));
    setup::run_wizard({window.get(), toolkit.heading, logo.get(), feeder.get()}, loop, std::move(paths),
                      std::move(pending_watch));
}

int run(std::string pending_watch) {
    SDL_SetAppMetadata(setup::vosca_game_title, nullptr, "local.voscakelpa.native");
    if (!SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMEPAD)) {
        throw std::runtime_error("The setup window could not open. Check that your display is connected.");
    }
    run_launcher(std::move(pending_watch), setup::setup_paths());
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
