/*
 * Decides from the settings and the selected replay what the share block offers, keeping no state
 * between calls.
 */
#include "online/replays_rules.h"

#include "online/replay_library.h"

namespace setup {

ShareRules share_rules(bool score_uploads, bool include_score, bool pilot_linked, const std::string& board_name) {
    ShareRules rules;
    rules.checkbox = score_uploads;
    // With score uploads off a ticked box counts for nothing: sharing stays allowed and anonymous.
    const bool with_score = score_uploads && include_score;
    rules.pilot_hint = with_score && !pilot_linked;
    rules.can_share = !rules.pilot_hint;
    if (with_score) rules.name = board_name;
    return rules;
}

bool share_block_shown(const std::filesystem::path& selected, const std::filesystem::path& root, bool replay_uploads) {
    return replay_uploads && !selected.empty() && !online_run(selected, root);
}

}  // namespace setup
