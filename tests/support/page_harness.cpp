/*
 * Runs the launcher's wizard in a hidden window, so that a test can send it input and look at what
 * it drew. The constructor brings up the window, renderer, toolkit and wizard, in that order,
 * because each needs the ones before it. Mouse, key, text and close calls queue an SDL event and
 * run a frame at once, while held gamepad buttons and axes wait for the next frame. A drawn frame
 * replaces the list of items that find(), click() and describe() read. Pixels are copied by a hook
 * that the frame loop calls just before presenting.
 */
#include "support/page_harness.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <utility>

#include "base/platform.h"
#include "base/types.h"
#include "shell/launcher_look.h"
#include "shell/wizard.h"
#include "support/process_environment.h"

namespace testing_support {

namespace {

// SDL and the toolkit are process-wide: one harness at a time, on the test's thread.
bool harness_alive = false;

// Surfaces read back from the renderer are owned here and nowhere else.
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_DestroySurface)>;

}  // namespace

// ---------------------------------------------------------------------------
// Images

SDL_Color Image::at(int x, int y) const {
    // Rows lie one after another at four bytes a pixel: with a width of 10, pixel (2, 1) starts at
    // (10 + 2) * 4 = 48. Only the end of the whole buffer is checked, so x must be below the
    // width.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return SDL_Color{rgba.at(i), rgba.at(i + 1), rgba.at(i + 2), rgba.at(i + 3)};
}

// Alpha is not compared: a pixel that differs from the colour only in alpha is not counted.
std::size_t Image::count_not(SDL_Color colour) const {
    std::size_t count = 0;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        if (rgba[i] != colour.r || rgba[i + 1] != colour.g || rgba[i + 2] != colour.b) ++count;
    }
    return count;
}

bool Image::write_bmp(const std::filesystem::path& path) const {
    // SDL wants writable pixels and does not copy them. The copy is declared before the surface
    // and so outlives it.
    std::vector<std::uint8_t> pixels = rgba;
    SurfacePtr surface(SDL_CreateSurfaceFrom(width, height, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4),
                       SDL_DestroySurface);
    return surface != nullptr && SDL_SaveBMP(surface.get(), utf8(path).c_str());
}

// ---------------------------------------------------------------------------
// Start-up and shutdown, in the launcher's order

PageHarness::EnvironmentValue::EnvironmentValue(const char* variable, const std::string& value) : name(variable) {
    // The old value must be read before the new one is set. An empty optional records that the
    // variable did not exist, which the destructor keeps apart from an empty value.
    previous = testing_support::process_variable(variable);
    testing_support::set_process_variable(variable, value.c_str());
}

PageHarness::EnvironmentValue::~EnvironmentValue() {
    testing_support::set_process_variable(name.c_str(), previous ? previous->c_str() : nullptr);
}

PageHarness::SdlSession::SdlSession() {
    // Thrown before SDL is touched, so the harness already running keeps its session. A failed
    // SDL_Init leaves the flag false, and a later harness can try again.
    if (harness_alive) throw std::logic_error("one page harness at a time");
    SDL_SetAppMetadata(setup::vosca_game_title, nullptr, "local.voscakelpa.native");
    if (!SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMEPAD)) {
        throw std::runtime_error(std::string("SDL did not start: ") + SDL_GetError());
    }
    harness_alive = true;
}

PageHarness::SdlSession::~SdlSession() {
    SDL_Quit();
    harness_alive = false;
}

PageHarness::Toolkit::~Toolkit() {
    // The flag is set only after start_toolkit() returns, so a constructor that throws earlier
    // does not stop a toolkit that never ran.
    if (started) setup::stop_toolkit();
}

PageHarness::Pads::~Pads() {
    for (const VirtualPad& pad : attached) {
        // The open handle is closed before its device is taken away.
        SDL_CloseJoystick(pad.joystick);
        SDL_DetachVirtualJoystick(pad.id);
    }
}

PageHarness::PageHarness(HarnessOptions options)
    : data_(temp / "data"),
      // Anything that still asks SDL for the per-user folder lands in this test's folder too.
      xdg_data("XDG_DATA_HOME", utf8(temp / "xdg")) {
    std::filesystem::create_directories(data_);
    std::filesystem::create_directories(temp / "xdg");
    if (options.installation.empty()) options.installation = std::filesystem::path(VOSCA_BUILD_DIR) / "install";
    // Runs before the wizard is built, so files it puts in the data folder are there when the
    // wizard starts.
    if (options.prepare) options.prepare(data_);

    // SDL read its environment when it started; give the new value to it and to the children it starts.
    SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "XDG_DATA_HOME", utf8(temp / "xdg").c_str(), true);

    window_.reset(SDL_CreateWindow(setup::vosca_game_title, 960, 660,
                                   SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY));
    if (!window_) throw std::runtime_error(std::string("no window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window_.get(), 560, 470);
    // No vertical sync: SDL would pace every present to a refresh rate, slowing the tests for nothing.
    renderer_.reset(SDL_CreateRenderer(window_.get(), nullptr));
    if (!renderer_) throw std::runtime_error(std::string("no renderer: ") + SDL_GetError());

    ImFont* heading = setup::start_toolkit(window_.get(), renderer_.get(), options.installation / "Inter-Regular.ttf");
    toolkit.started = true;
    loop.emplace(window_.get(), renderer_.get());
    // The back buffer is undefined after a present, so the pixels must be read here. The request
    // is cleared first and serves one pass, whether or not the read succeeds.
    loop->before_present = [this] {
        if (!capture) return;
        capture = false;
        SurfacePtr frame(SDL_RenderReadPixels(renderer_.get(), nullptr), SDL_DestroySurface);
        if (!frame) return;
        SurfacePtr rgba(SDL_ConvertSurface(frame.get(), SDL_PIXELFORMAT_RGBA32), SDL_DestroySurface);
        if (!rgba) return;
        Image image;
        image.width = rgba->w;
        image.height = rgba->h;
        image.rgba.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
        const auto* source = static_cast<const std::uint8_t*>(rgba->pixels);
        const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
        // Copied row by row because a surface may pad its rows, while Image has none. At a width
        // of 3 a row is 12 bytes; with a pitch of 16, the last 4 of each row are left out.
        for (int y = 0; y < rgba->h; ++y) {
            std::copy_n(source + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch), row,
                        image.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row));
        }
        captured = std::move(image);
    };
    logo.reset(setup::load_logo(renderer_.get()));
    // Has to follow start_toolkit(), which makes the context current.
    recorder.emplace(ImGui::GetCurrentContext());

    // Attached before the wizard exists, so the wizard meets a gamepad that is already connected.
    if (options.gamepad_at_start) attach_gamepad();

    setup::Paths paths;
    paths.data_folder = data_;
    paths.game_executable = options.installation / "Game" / (std::string("VoscaKelpa") + setup::executable_suffix);
    paths.font_file = options.installation / "Inter-Regular.ttf";
    wizard_ = std::make_unique<setup::Wizard>(window_.get(), std::move(paths));
    wizard_->heading_font = heading;
    // True only when the wizard holds an available update together with its package.
    loop->startup_screen = wizard_->update.state == setup::LauncherUpdate::available && wizard_->update.package;
    wizard_->show_launcher();
}

PageHarness::~PageHarness() = default;

// ---------------------------------------------------------------------------
// Passes and what they drew

setup::FrameLoop::Pass PageHarness::frame(int count) {
    setup::FrameLoop::Pass pass = setup::FrameLoop::Pass::drawn;
    for (int i = 0; i < count; ++i) {
        recorder->begin();
        pass = wizard_->run_pass(*loop, logo.get());
        // A pass that drew nothing keeps the items of the last drawn one, so find() still has
        // something to search.
        if (pass == setup::FrameLoop::Pass::drawn) last_items = recorder->take();
        // Queued text events point into these strings, so they are freed only after the pass has
        // handled the events.
        event_texts.clear();
    }
    return pass;
}

// The first visible match wins; failing that, the first hidden one. With hidden A, hidden B and
// visible C, A is kept, B is skipped, and C replaces A and ends the search.
std::optional<DrawnItem> PageHarness::find(std::string_view label) const {
    std::optional<DrawnItem> found;
    for (const DrawnItem& item : last_items) {
        // A hidden match stands only until a visible one comes.
        if (!item.has_label(label) || (found && !item.visible)) continue;
        found = item;
        // The item was matched by its id alone, so the copy takes the wanted label: "Size##video"
        // gets the text "Size". Without "##" the whole label is the text.
        if (found->label.empty()) {
            found->label = label;
            found->text = found->label.substr(0, found->label.find("##"));
        }
        if (found->visible) break;
    }
    return found;
}

// Lists visible items with a shown label, for example: "Play", "Update" (disabled). Hidden items
// are left out, though find() can return them.
std::string PageHarness::describe() const {
    std::string text;
    for (const DrawnItem& item : last_items) {
        if (!item.visible || item.text.empty()) continue;
        if (!text.empty()) text += ", ";
        text += '"' + item.text + '"';
        if (!item.enabled) text += " (disabled)";
    }
    return text.empty() ? "no labelled items" : text;
}

// ---------------------------------------------------------------------------
// Input, through SDL's queue as a device would send it

void PageHarness::push(SDL_Event event) {
    if (!SDL_PushEvent(&event)) throw std::runtime_error(std::string("event not queued: ") + SDL_GetError());
}

std::pair<float, float> PageHarness::to_window(float x, float y) const {
    // Toolkit units are the renderer's coordinates; the frame loop converts window events back into them.
    float wx = 0, wy = 0;
    SDL_RenderCoordinatesToWindow(renderer_.get(), x, y, &wx, &wy);
    return {wx, wy};
}

void PageHarness::move_mouse(float x, float y) {
    // Kept in toolkit units for mouse_button(), which has no position of its own.
    mouse_x = x;
    mouse_y = y;
    const auto [wx, wy] = to_window(x, y);
    SDL_Event event{};
    event.type = SDL_EVENT_MOUSE_MOTION;
    event.motion.windowID = SDL_GetWindowID(window_.get());
    event.motion.x = wx;
    event.motion.y = wy;
    push(event);
    frame();
}

void PageHarness::mouse_button(bool down, std::uint8_t button) {
    // Converted again for each event rather than stored, so a change of scale between frames does
    // not shift the click.
    const auto [wx, wy] = to_window(mouse_x, mouse_y);
    SDL_Event event{};
    event.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
    event.button.windowID = SDL_GetWindowID(window_.get());
    event.button.button = button;
    event.button.down = down;
    // Fixed at 1: two quick clicks do not become a double click in the event itself.
    event.button.clicks = 1;
    event.button.x = wx;
    event.button.y = wy;
    push(event);
    frame();
}

// Takes three frames: the toolkit must see the mouse over the item before the press, and a normal
// button acts on the release.
void PageHarness::click_at(float x, float y, std::uint8_t button) {
    move_mouse(x, y);
    mouse_button(true, button);
    mouse_button(false, button);
}

// The position comes from the last drawn frame, so one must have run. False means that no input
// was sent. True means only that the click was sent: a disabled item is clicked too.
bool PageHarness::click(std::string_view label) {
    const auto item = find(label);
    if (!item || !item->visible) return false;
    click_at(item->rect.centre_x(), item->rect.centre_y());
    return true;
}

void PageHarness::key(SDL_Keycode keycode, bool down, SDL_Keymod mod) {
    SDL_Event event{};
    event.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
    event.key.windowID = SDL_GetWindowID(window_.get());
    event.key.key = keycode;
    // Looked up from the key code, so the event carries both codes as a real key press would.
    event.key.scancode = SDL_GetScancodeFromKey(keycode, nullptr);
    // The modifier travels in this event only; SDL's own keyboard state does not change.
    event.key.mod = mod;
    event.key.down = down;
    push(event);
    frame();
}

void PageHarness::press(SDL_Keycode keycode, SDL_Keymod mod) {
    key(keycode, true, mod);
    key(keycode, false, mod);
}

// The whole string goes out as one text event, without key events. A shortcut or an Enter needs
// press().
void PageHarness::type_text(std::string_view utf8) {
    event_texts.emplace_back(utf8);
    SDL_Event event{};
    event.type = SDL_EVENT_TEXT_INPUT;
    event.text.windowID = SDL_GetWindowID(window_.get());
    event.text.text = event_texts.back().c_str();
    push(event);
    frame();
}

void PageHarness::request_close() {
    SDL_Event event{};
    event.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
    event.window.windowID = SDL_GetWindowID(window_.get());
    push(event);
    frame();
}

// ---------------------------------------------------------------------------
// Virtual gamepads

SDL_JoystickID PageHarness::attach_gamepad() {
    SDL_VirtualJoystickDesc desc;
    // Clears the struct and sets its version, so it must come before the fields are filled in.
    SDL_INIT_INTERFACE(&desc);
    // With every button and axis of a gamepad and no masks, SDL maps joystick
    // button and axis n to gamepad button and axis n.
    desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
    desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
    desc.name = "Virtual test gamepad";
    const SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
    if (id == 0) throw std::runtime_error(std::string("no virtual gamepad: ") + SDL_GetError());
    SDL_Joystick* joystick = SDL_OpenJoystick(id);
    if (joystick == nullptr) {
        // The pad is not in the list yet, so nothing else would detach it.
        SDL_DetachVirtualJoystick(id);
        throw std::runtime_error(std::string("virtual gamepad not opened: ") + SDL_GetError());
    }
    // Listed before the last check, so if that throws, the pad is still closed and detached with
    // the others.
    pads.attached.push_back({id, joystick});
    if (!SDL_IsGamepad(id)) throw std::runtime_error("SDL does not see the virtual device as a gamepad");
    return id;
}

void PageHarness::detach_gamepad(SDL_JoystickID pad) {
    for (auto it = pads.attached.begin(); it != pads.attached.end(); ++it) {
        if (it->id != pad) continue;
        SDL_CloseJoystick(it->joystick);
        SDL_DetachVirtualJoystick(it->id);
        // Erasing invalidates the iterator, so the loop must be left at once.
        pads.attached.erase(it);
        return;
    }
    throw std::invalid_argument("no such virtual gamepad");
}

SDL_Joystick* PageHarness::pad_handle(SDL_JoystickID pad) const {
    for (const VirtualPad& attached : pads.attached) {
        // A pad of 0, which SDL never gives to a device, means the first one attached. With pads 3
        // and 5, 0 and 3 give the first, 5 the second, and 4 throws.
        if (pad == 0 || attached.id == pad) return attached.joystick;
    }
    throw std::invalid_argument("no virtual gamepad attached");
}

// Sets the state without running a frame. SDL applies it at its next joystick update, so several
// buttons and axes can be set to change in the same frame.
void PageHarness::hold_gamepad_button(SDL_GamepadButton button, bool down, SDL_JoystickID pad) {
    if (!SDL_SetJoystickVirtualButton(pad_handle(pad), button, down)) {
        throw std::runtime_error(std::string("virtual button not set: ") + SDL_GetError());
    }
}

// The axis keeps this value over later frames until another call changes it.
void PageHarness::set_gamepad_axis(SDL_GamepadAxis axis, std::int16_t value, SDL_JoystickID pad) {
    if (!SDL_SetJoystickVirtualAxis(pad_handle(pad), axis, value)) {
        throw std::runtime_error(std::string("virtual axis not set: ") + SDL_GetError());
    }
}

void PageHarness::gamepad_button(SDL_GamepadButton button, SDL_JoystickID pad) {
    hold_gamepad_button(button, true, pad);
    // Without a frame between the two states, the press would be overwritten before SDL had
    // reported it.
    frame();
    hold_gamepad_button(button, false, pad);
    frame();
}

// ---------------------------------------------------------------------------
// Pixels

Image PageHarness::screenshot() {
    captured.reset();
    capture = true;
    // Tries up to ten passes, since one may draw nothing. They are ordinary frames, so queued
    // input and animations move on meanwhile.
    for (int attempt = 0; attempt < 10 && !captured; ++attempt) frame();
    // Withdraws a request that no pass served, so that a later frame does not read pixels unasked.
    capture = false;
    if (!captured) throw std::runtime_error("no frame was drawn to read back");
    return std::move(*captured);
}

bool frames_until(PageHarness& ui, const std::function<bool()>& done, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // Tested before the first frame, so a condition that already holds returns true without
    // drawing. It is also tested before the deadline, so success in the last frame still counts.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        ui.frame();
        // Gives background threads time to work between frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace testing_support
