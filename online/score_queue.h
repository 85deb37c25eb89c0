#pragma once
// The score queue's entry names. The game names each finished run's folder
// "score-<points>-ship<N>-...-level<D>-...-v<version>...-exit"; the launcher
// appends "-shown" once it has announced the run. These readers take a name
// as the game wrote it (outside input) and never fail: a part that does not
// follow its rule reads as absent.
#include <cstdint>
#include <string>
#include <string_view>

namespace setup {

// The points after "score-" up to the next "-": 1 to 10 decimal digits
// (leading zeros allowed) below 2^32. 0 when the name carries none.
std::uint32_t queued_points(std::string_view name);

// The text after the first "-v" up to the next "-" or the end, when it is
// three groups of 1 to 5 decimal digits joined by single dots ("0.4.58");
// otherwise empty.
std::string queued_game_version(std::string_view name);

// A run the game has finished and the launcher has not announced: the name
// ends in "-exit" and carries points.
bool finished_unannounced(std::string_view name);

}  // namespace setup
