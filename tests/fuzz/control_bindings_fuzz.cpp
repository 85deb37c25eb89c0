// The control lists of "settings.ini", which the player and the game program
// also write: any text. Every code read is a valid input; a list written out
// reads back as the same list; the conflict rule changes nothing when the
// target already holds the input, else puts it first on the target and
// leaves it on no control that may not share it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "launch/control_bindings.h"

namespace {

namespace controls = vosca_controls;

bool all_storable(const controls::List& keys) {
    for (int key : keys) {
        if (!controls::key_storable(key)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::uint8_t flags = input.byte();
    const bool gamepad = (flags & 1) != 0;
    const int target = (flags >> 1) % controls::control_count;
    const std::uint8_t wanted = input.byte();

    controls::Lists lists;
    for (auto& list : lists) {
        const std::string text = input.until('\n');
        const controls::List keys = controls::read_keys(text);
        const controls::List buttons = controls::read_buttons(text);
        for (int key : keys) FUZZ_CHECK(key > 0 && key < SDL_SCANCODE_COUNT);
        for (int button : buttons) FUZZ_CHECK(button >= 0 && button <= controls::right_trigger);

        // Only a key whose name reads back can be bound (the page refuses
        // the others), so only lists of those must survive a save.
        if (all_storable(keys)) FUZZ_CHECK(controls::read_keys(controls::write_keys(keys)) == keys);
        FUZZ_CHECK(controls::read_buttons(controls::write_buttons(buttons)) == buttons);
        controls::display_name(text, [](SDL_GamepadButton) { return SDL_GAMEPAD_BUTTON_LABEL_UNKNOWN; });
        list = gamepad ? buttons : keys;
    }

    const int code = gamepad ? wanted % (controls::right_trigger + 1) : 1 + wanted % (SDL_SCANCODE_COUNT - 1);
    const auto share = [gamepad](int a, int b) { return controls::may_share(gamepad, a, b); };
    const controls::Lists before = lists;
    const auto& bound = lists[static_cast<std::size_t>(target)];
    const bool held = std::find(bound.begin(), bound.end(), code) != bound.end();
    const auto lost = controls::assign(lists, target, code, share);
    if (held) {
        // A capture of an input the control already has changes nothing.
        FUZZ_CHECK(lists == before && lost.empty());
        return 0;
    }
    FUZZ_CHECK(!bound.empty() && bound[0] == code);
    for (int other = 0; other < controls::control_count; ++other) {
        if (other == target || share(target, other)) continue;
        for (int kept : lists[static_cast<std::size_t>(other)]) FUZZ_CHECK(kept != code);
    }
    for (std::size_t i = 1; i < lost.size(); ++i) FUZZ_CHECK(lost[i - 1] < lost[i]);
    return 0;
}
