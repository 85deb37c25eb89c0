// The shipped launcher takes input only from the player's own devices.
#include "shell/input_feeder.h"

namespace setup {

std::unique_ptr<InputFeeder> start_input_feeder() { return nullptr; }

}  // namespace setup
