/*
 * Holds the fixed order of the Quick Setup steps and looks up the control and prompt for a step.
 */
#include "launch/quick_setup.h"

#include "launch/control_bindings.h"

namespace vosca_controls {

const std::array<QuickSetup::Step, 9> QuickSetup::steps = {{
    {"Up", 4},
    {"Down", 5},
    {"Left", 6},
    {"Right", 7},
    {"Shot", 1},
    {"Bomb", 2},
    {"Radar switch", 3},
    {"Rapid fire", -1},
    {"Start", start_control},
}};

int QuickSetup::control(int index, bool arcade) {
    const int control = steps.at(static_cast<std::size_t>(index)).control;
    // A negative control marks the one step whose binding depends on the edition.
    if (control >= 0) return control;
    return arcade ? arcade_autofire : saturn_autofire;
}

// When idle, step is -1, which the cast turns into a huge index, so at() throws.
std::string QuickSetup::prompt() const {
    return std::to_string(step + 1) + " of " + std::to_string(steps.size()) + "   " +
           steps.at(static_cast<std::size_t>(step)).label;
}

}  // namespace vosca_controls
