#pragma once
// The launcher's frame loop, one pass at a time: the window's side of a pass
// (events, the interface fit, the frame begun and presented). The wizard's
// side, which orders these around its own polls and drawing, is
// Wizard::run_pass; the entry point runs passes until the wizard asks to
// quit, and the headless page tests run the very same passes one by one, so
// what they see is what the player gets.
//
// Contract: interface thread only; one toolkit per process at a time (the
// toolkit context and the interface scale are process-wide).
#include <SDL3/SDL.h>

#include <filesystem>
#include <functional>

struct ImFont;

namespace setup {

// Starts the toolkit on the main window: context, keyboard and gamepad
// navigation, fonts, the launcher's style and the SDL back ends. Returns the
// heading font. stop_toolkit() ends what this started.
ImFont* start_toolkit(SDL_Window* window, SDL_Renderer* renderer, const std::filesystem::path& font_file);
void stop_toolkit();

class FrameLoop {
public:
    enum class Pass {
        drawn,         // one frame drawn and presented
        game_running,  // the game runs: events and polls only, nothing drawn
        handing_over,  // the update takes over: the loop must end now
    };

    // Fits the interface to the window's display and gives the window its
    // start size, centred. Needs the toolkit started.
    FrameLoop(SDL_Window* window, SDL_Renderer* renderer);

    // The next pending event in render coordinates, with the interface fitted
    // to the window's display first; false when none is left.
    bool next_event(SDL_Event& event);
    // Starts a toolkit frame at the interface scale.
    void begin_frame();
    // Renders the toolkit frame over the clear colour and presents it.
    void present();
    // Keyboard and gamepad navigation of the toolkit, on or off.
    static void allow_navigation(bool on);

    // The offered update is shown in place of the pages until the player
    // answers it.
    bool startup_screen = false;
    // Called once a frame is rendered and before it is presented, the only
    // moment its pixels can be read back.
    std::function<void()> before_present;
    // The gamepad button that ended a capture: navigation stays off until it
    // is released, so it cannot also press a widget.
    SDL_JoystickID held_pad = 0;
    SDL_GamepadButton held_button = SDL_GAMEPAD_BUTTON_INVALID;

private:
    struct Display {
        SDL_DisplayID id = 0;
        float scale = 0.0f;
        bool operator==(const Display&) const = default;
    };

    Display window_display() const;
    void apply_fit(Display display, bool startup);
    void fit_check();
    void feed_pointer();

    SDL_Window* window;
    SDL_Renderer* renderer;
    Display last_display;
    // The toolkit's back end feeds the global pointer on this video driver.
    bool global_pointer;
};

}  // namespace setup
