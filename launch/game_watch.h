#pragma once
// The rules applied when the game has ended, as plain functions.
#include <filesystem>
#include <string>

#include "base/types.h"

namespace setup {

// The page the launcher returns to: a run that recorded or played a replay
// goes to the Replays page unless it was started from where that replay
// belongs (Leaderboards; Play for a recording); any other run goes back to
// the Play page, or stays on the Practise page.
Page page_after_game(bool records, bool replay, Page at_end);

// The error line after an unexpected end: the crash sentence with the path
// of "last-game.log" (advising Auto when a renderer was chosen), unless the
// log holds lines beginning "Replay" or "Vosca Kelpa: Practise", the game's
// own sentences, of which the last wins.
std::string crash_report(const std::filesystem::path& data_folder, bool explicit_renderer, bool japanese);

}  // namespace setup
