/*
 * Extracts the replay id from a watch link by checking prefix, length and characters.
 */
#include "online/watch_link.h"

#include <algorithm>

namespace setup {

std::string watch_replay_id(std::string_view text) {
    if (!text.starts_with(replay_watch_prefix)) return {};
    const auto id = text.substr(replay_watch_prefix.size());
    // all_of is true for an empty range, so the length test refuses a bare prefix.
    const bool hex = id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
                         return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                     });
    return hex ? std::string(id) : std::string();
}

}  // namespace setup
