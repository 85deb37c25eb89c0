#pragma once
// Quick Setup: a nine-step walk through the main pad inputs on one device.
// The wizard feeds it inputs and applies the result (launch/control_capture.cpp).
#include <array>
#include <string>

namespace vosca_controls {

struct QuickSetup {
    struct Step {
        const char* label;
        // The control the step binds; -1 for Rapid fire, whose control
        // follows the edition chosen (see control()).
        int control;
    };
    static const std::array<Step, 9> steps;

    // The control step `index` binds: Rapid fire binds the arcade autofire
    // "z" for the arcade edition, the Saturn autofire "l" otherwise.
    static int control(int index, bool arcade);

    // "<step + 1> of 9   <label>", for example "1 of 9   Up". Only while a
    // step runs.
    std::string prompt() const;

    std::array<int, 9> inputs{};  // the input accepted at each step (-1: a stick direction)
    int step = -1;                // the step awaiting its input, -1 when idle
    bool gamepad = false;         // the device kind the accepted inputs latched
};

}  // namespace vosca_controls
