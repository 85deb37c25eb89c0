#pragma once
// The whole launcher, headless, for page tests: the wizard built on a fresh
// temporary data folder, driven by the very frame loop pass the launcher runs
// (shell/frame_loop.h), with input pushed into SDL's event queue as devices
// would send it, virtual gamepads, the items each frame drew and its pixels.
//
//     testing_support::PageHarness ui;
//     ui.frame();
//     ASSERT_TRUE(ui.click("Play"));
//     EXPECT_EQ(ui.wizard().page, setup::Page::play);
//
// Contract: the interface thread of a test program (the shared test main
// selects SDL's offscreen video driver and the software renderer, so no
// display is needed). One harness at a time: it starts SDL and the toolkit
// and quits both when destroyed; harnesses may follow one another freely
// in one process.
#include <SDL3/SDL.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/frame_loop.h"
#include "support/item_recorder.h"
#include "support/temp_dir.h"

namespace setup {
class Wizard;
}

namespace testing_support {

struct HarnessOptions {
    // Called with the empty data folder before the wizard is built: the place
    // to write settings files or install game data for the test.
    std::function<void(const std::filesystem::path& data_folder)> prepare;
    // The launcher's own folder: Game/ with the game program, and the optional
    // font file beside the launcher. The build's installation folder unless set.
    std::filesystem::path installation;
    // A virtual gamepad is plugged in before the launcher starts.
    bool gamepad_at_start = false;
};

// A frame read back from the renderer: RGBA, 8 bits per channel, row by row.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    SDL_Color at(int x, int y) const;
    // How many pixels differ from the colour.
    std::size_t count_not(SDL_Color colour) const;
    // Writes the image as a BMP file for people to look at; false on failure.
    bool write_bmp(const std::filesystem::path& path) const;
};

// The frame loop's clear colour, what shows where nothing was drawn.
inline constexpr SDL_Color clear_colour{20, 27, 32, 255};

class PageHarness {
public:
    explicit PageHarness(HarnessOptions options = {});
    ~PageHarness();
    PageHarness(const PageHarness&) = delete;
    PageHarness& operator=(const PageHarness&) = delete;

    setup::Wizard& wizard() { return *wizard_; }
    // The frame loop the passes run, for what it holds between them (the
    // start-up update screen).
    setup::FrameLoop& frame_loop() { return *loop; }
    const std::filesystem::path& data_folder() const { return data_; }
    SDL_Window* window() const { return window_.get(); }
    SDL_Renderer* renderer() const { return renderer_.get(); }

    // Runs `count` passes of the frame loop; returns what the last one did.
    setup::FrameLoop::Pass frame(int count = 1);

    // --- What the last drawn frame showed ---
    const std::vector<DrawnItem>& items() const { return last_items; }
    // The first item `label` names (DrawnItem::has_label), preferring a visible
    // one; none when the last frame drew no such item. An item drawn without a
    // label comes back with this one.
    std::optional<DrawnItem> find(std::string_view label) const;
    // The shown texts of the visible labelled items, in drawing order: handy
    // in a failure message.
    std::string describe() const;

    // --- Mouse (positions in toolkit units, as the item rectangles) ---
    void move_mouse(float x, float y);                                    // and one pass
    void mouse_button(bool down, std::uint8_t button = SDL_BUTTON_LEFT);  // and one pass
    // Moves to the centre of the visible item and clicks it (three passes).
    // False, with nothing sent, when the last frame showed no such item.
    bool click(std::string_view label);
    void click_at(float x, float y, std::uint8_t button = SDL_BUTTON_LEFT);

    // --- Keyboard ---
    void key(SDL_Keycode key, bool down, SDL_Keymod mod = SDL_KMOD_NONE);  // and one pass
    void press(SDL_Keycode key, SDL_Keymod mod = SDL_KMOD_NONE);           // down and up, two passes
    void type_text(std::string_view utf8);                                 // one pass

    // --- Window ---
    void request_close();  // the window's close button; one pass

    // --- Gamepads: virtual devices SDL opens as gamepads ---
    // Plugs one in; its arrival reaches the launcher with the next pass.
    SDL_JoystickID attach_gamepad();
    void detach_gamepad(SDL_JoystickID pad);
    // `pad` 0 means the first attached. Holding sets the state only: the next
    // pass reads it.
    void hold_gamepad_button(SDL_GamepadButton button, bool down, SDL_JoystickID pad = 0);
    void set_gamepad_axis(SDL_GamepadAxis axis, std::int16_t value, SDL_JoystickID pad = 0);
    // Down, a pass, up, a pass.
    void gamepad_button(SDL_GamepadButton button, SDL_JoystickID pad = 0);

    // --- Pixels ---
    // Runs passes until one draws (at most a few) and returns its pixels.
    Image screenshot();

private:
    struct SdlSession {
        SdlSession();
        ~SdlSession();
    };
    struct EnvironmentValue {
        EnvironmentValue(const char* name, const std::string& value);
        ~EnvironmentValue();
        std::string name;
        std::optional<std::string> previous;
    };
    struct Toolkit {
        Toolkit() = default;
        ~Toolkit();
        bool started = false;
    };
    struct VirtualPad {
        SDL_JoystickID id = 0;
        SDL_Joystick* joystick = nullptr;
    };
    struct Pads {
        ~Pads();
        std::vector<VirtualPad> attached;
    };
    template <auto destroy>
    struct Deleter {
        template <typename T>
        void operator()(T* handle) const {
            destroy(handle);
        }
    };

    void push(SDL_Event event);
    SDL_Joystick* pad_handle(SDL_JoystickID pad) const;
    std::pair<float, float> to_window(float x, float y) const;

    // Declared in the order of start-up; destroyed in the reverse, as the launcher shuts down.
    TempDir temp;
    std::filesystem::path data_;
    EnvironmentValue xdg_data;
    SdlSession sdl;
    std::unique_ptr<SDL_Window, Deleter<SDL_DestroyWindow>> window_;
    std::unique_ptr<SDL_Renderer, Deleter<SDL_DestroyRenderer>> renderer_;
    Pads pads;  // detached after the toolkit closed its own handles on them
    Toolkit toolkit;
    std::optional<setup::FrameLoop> loop;
    std::unique_ptr<SDL_Texture, Deleter<SDL_DestroyTexture>> logo;
    std::optional<ItemRecorder> recorder;
    std::unique_ptr<setup::Wizard> wizard_;

    std::vector<DrawnItem> last_items;
    std::deque<std::string> event_texts;  // text of pushed events, alive until a pass took them
    float mouse_x = 0, mouse_y = 0;       // where the last motion left the pointer, toolkit units
    bool capture = false;
    std::optional<Image> captured;
};

// Runs passes until `done` holds, a few milliseconds apart so that the
// launcher's worker threads get on; false after `seconds`.
bool frames_until(PageHarness& ui, const std::function<bool()>& done, int seconds = 30);

}  // namespace testing_support
