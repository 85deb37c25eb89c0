/*
 * Sorts the arguments by count and leaves it to watch_replay_id to recognise a link.
 */
#include "shell/command_line.h"

#include "online/watch_link.h"

namespace setup {

std::optional<std::string> parse_command_line(const std::vector<std::string>& args) {
    if (args.empty()) return std::string();
    if (args.size() == 1) {
        std::string id = watch_replay_id(args[0]);
        // The flag passes even with an empty id; any other lone argument must yield one.
        if (args[0] == "--play-ostrevan" || !id.empty()) return id;
        return std::nullopt;
    }
    if (args.size() == 2 && args[0] == "--watch-replay") {
        std::string id = watch_replay_id(args[1]);
        // An empty id falls through to the refusal, not to a plain start.
        if (!id.empty()) return id;
    }
    return std::nullopt;
}

}  // namespace setup
