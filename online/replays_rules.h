#pragma once
// The Replays page's rules as plain functions, so they can be tested without
// a frame; online/replays_page.cpp only asks them and draws.
#include <filesystem>
#include <string>

namespace setup {

// The share block's state.
struct ShareRules {
    bool checkbox = false;    // "Include my score on the leaderboard" is offered
    bool pilot_hint = false;  // the muted line asking for a pilot on this device
    bool can_share = true;    // "Share & copy link" may be pressed
    std::string name{};       // the leaderboard name sent with the replay; empty: anonymous
};

// `score_uploads`: "online"/"score_uploads" is "true"; `include_score`: the
// checkbox; `board_name`: the leaderboard name. A score goes only with a
// pilot linked on this device, so without one the box cannot be honoured
// and sharing waits until it is unticked or a pilot is set up.
ShareRules share_rules(bool score_uploads, bool include_score, bool pilot_linked, const std::string& board_name);

// Whether the share block is drawn for the selected replay: replay uploads
// are on and the replay is the player's own, not a run saved from the
// leaderboards under the data folder `root`.
bool share_block_shown(const std::filesystem::path& selected, const std::filesystem::path& root, bool replay_uploads);

}  // namespace setup
