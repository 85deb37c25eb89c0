// The test installation's scripted gamepad. Linked into
// vosca-kelpa-launcher-test only; the shipped launcher has none.
//
// When VOSCA_TEST_INPUT_SCRIPT names a file, the launcher attaches one SDL
// virtual gamepad at start-up (before the wizard looks for pads) and plays
// the file's lines at set passes of the frame loop. Script format, one
// command a line:
//
//     <pass> <command> [arguments]
//
// <pass> is the number of the frame-loop pass (the first is 1) before which
// the command runs, or "+N": N passes after the previous line's pass. Passes
// never go back. Blank lines and lines starting with "#" are skipped.
// Commands:
//     press <button>         button down, and up again 3 passes later
//     down <button>          button down (held until "up")
//     up <button>            button up
//     axis <axis> <value>    axis to a value from -32768 to 32767
//     unplug                 the pad is detached, as if pulled out
//     plug                   a pad is attached again (it gets a new id)
// Buttons and axes are SDL's gamepad names: a, b, x, y, back, guide, start,
// leftstick, rightstick, leftshoulder, rightshoulder, dpup, dpdown, dpleft,
// dpright, ...; leftx, lefty, rightx, righty, lefttrigger, righttrigger.
//
// Example: open the fourth tab with the right shoulder, then push the left
// trigger fully and let it go.
//
//     # wait for the window
//     30 press rightshoulder
//     +5 press rightshoulder
//     +5 press rightshoulder
//     +10 axis lefttrigger 32767
//     +5 axis lefttrigger 0
//
// When VOSCA_TEST_INPUT_TRACE names a file as well, each command appends a
// line "<pass> <command> [arguments] page=<page number>" to it as it runs
// (the page shown before that pass), so a test can tell where the launcher
// was. A script that cannot be read or parsed ends the launcher with exit
// code 3 and the reason on standard error, before any window opens.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/input_feeder.h"
#include "shell/wizard.h"

namespace setup {

namespace {

struct Command {
    long pass = 0;
    enum Kind { down, up, axis, unplug, plug } kind = down;
    int index = 0;     // button or axis number
    int value = 0;     // axis value
    std::string text;  // the line as written, for the trace
};

[[noreturn]] void refuse(const std::string& reason) {
    std::fprintf(stderr, "input feeder: %s\n", reason.c_str());
    std::exit(3);
}

std::vector<Command> parse(const std::string& file) {
    std::ifstream in(file);
    if (!in) refuse("cannot read " + file);
    std::vector<Command> commands;
    std::string line;
    long last = 0;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string when, name, argument, extra;
        if (!(words >> when) || when.front() == '#') continue;
        const std::string where = file + ":" + std::to_string(number) + ": ";
        words >> name >> argument;
        Command c;
        try {
            c.pass = when.front() == '+' ? last + std::stol(when.substr(1)) : std::stol(when);
        } catch (const std::exception&) {
            refuse(where + "bad pass \"" + when + "\"");
        }
        if (c.pass < last || c.pass < 1) refuse(where + "passes must start at 1 and never go back");
        last = c.pass;
        c.text = name + (argument.empty() ? "" : " " + argument);
        if (name == "press" || name == "down" || name == "up") {
            c.kind = name == "up" ? Command::up : Command::down;
            c.index = SDL_GetGamepadButtonFromString(argument.c_str());
            if (c.index < 0) refuse(where + "no gamepad button \"" + argument + "\"");
        } else if (name == "axis") {
            c.kind = Command::axis;
            c.index = SDL_GetGamepadAxisFromString(argument.c_str());
            if (c.index < 0) refuse(where + "no gamepad axis \"" + argument + "\"");
            std::string value;
            words >> value;
            try {
                c.value = std::stoi(value);
            } catch (const std::exception&) {
                refuse(where + "bad axis value \"" + value + "\"");
            }
            if (c.value < -32768 || c.value > 32767) refuse(where + "axis value out of range");
            c.text += " " + value;
        } else if ((name == "unplug" || name == "plug") && argument.empty()) {
            c.kind = name == "plug" ? Command::plug : Command::unplug;
        } else {
            refuse(where + "unknown command \"" + name + "\"");
        }
        if (words >> extra) refuse(where + "too many words");
        commands.push_back(c);
        if (name == "press") {
            Command release = c;
            release.kind = Command::up;
            release.pass = c.pass + 3;
            release.text.clear();  // the press's own trace line covers it
            commands.push_back(release);
        }
    }
    // Releases of presses were added out of order.
    std::stable_sort(commands.begin(), commands.end(),
                     [](const Command& a, const Command& b) { return a.pass < b.pass; });
    return commands;
}

class ScriptedPad final : public InputFeeder {
public:
    ScriptedPad(std::vector<Command> script, std::string trace_file)
        : commands(std::move(script)), trace(std::move(trace_file)) {
        attach();
    }
    ~ScriptedPad() override { detach(); }
    ScriptedPad(const ScriptedPad&) = delete;
    ScriptedPad& operator=(const ScriptedPad&) = delete;

    void before_pass(const Wizard& wizard) override {
        ++pass;
        for (; next < commands.size() && commands[next].pass <= pass; ++next) {
            const Command& c = commands[next];
            run(c);
            if (!trace.empty() && !c.text.empty()) {
                std::ofstream out(trace, std::ios::app);
                out << pass << ' ' << c.text << " page=" << static_cast<int>(wizard.page) << '\n';
            }
        }
    }

private:
    void attach() {
        if (joystick != nullptr) return;
        SDL_VirtualJoystickDesc desc;
        SDL_INIT_INTERFACE(&desc);
        // Every button and axis of a gamepad, no masks: SDL maps joystick
        // button and axis n to gamepad button and axis n.
        desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
        desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
        desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
        desc.name = "Scripted test gamepad";
        id = SDL_AttachVirtualJoystick(&desc);
        if (id == 0) refuse(std::string("no virtual gamepad: ") + SDL_GetError());
        joystick = SDL_OpenJoystick(id);
        if (joystick == nullptr) refuse(std::string("virtual gamepad not opened: ") + SDL_GetError());
    }

    void detach() {
        if (joystick == nullptr) return;
        SDL_CloseJoystick(joystick);
        SDL_DetachVirtualJoystick(id);
        joystick = nullptr;
        id = 0;
    }

    void run(const Command& c) {
        switch (c.kind) {
        case Command::down:
        case Command::up:
            if (joystick != nullptr) SDL_SetJoystickVirtualButton(joystick, c.index, c.kind == Command::down);
            break;
        case Command::axis:
            if (joystick != nullptr) SDL_SetJoystickVirtualAxis(joystick, c.index, static_cast<Sint16>(c.value));
            break;
        case Command::unplug: detach(); break;
        case Command::plug: attach(); break;
        }
    }

    std::vector<Command> commands;
    std::string trace;
    std::size_t next = 0;
    long pass = 0;
    SDL_JoystickID id = 0;
    SDL_Joystick* joystick = nullptr;
};

}  // namespace

std::unique_ptr<InputFeeder> start_input_feeder() {
    const char* script = SDL_getenv("VOSCA_TEST_INPUT_SCRIPT");
    if (script == nullptr || *script == '\0') return nullptr;
    const char* trace = SDL_getenv("VOSCA_TEST_INPUT_TRACE");
    return std::make_unique<ScriptedPad>(parse(script), trace != nullptr ? trace : "");
}

}  // namespace setup
