#pragma once
// The launcher's own command line: nothing, a watch link to open (bare or
// after --watch-replay), or --play-ostrevan.
#include <optional>
#include <string>
#include <vector>

namespace setup {

// The launcher's command line (the arguments after the program name).
// Empty optional: the command line is refused and the process ends with exit
// code 2. Otherwise the replay id to open, possibly empty.
std::optional<std::string> parse_command_line(const std::vector<std::string>& args);

}  // namespace setup
