#pragma once
// Watch links ("voscakelpa://watch/<id>") as the command line or a drop
// brings them: only a well-formed replay id comes through.
#include <string>
#include <string_view>

namespace setup {

inline constexpr std::string_view replay_watch_prefix = "voscakelpa://watch/";

// The replay id of a watch link: the 32 lowercase hexadecimal digits after
// the prefix, or the empty text for anything else. Never throws.
std::string watch_replay_id(std::string_view text);

}  // namespace setup
