#pragma once
// Single-credit leaderboard pages as the service sends them and the offline
// cache keeps them: a header "VKSn<TAB>0|1" (1: a further page exists), then
// at most 100 tab-separated rows. Tags VKS4-VKS7 are boards of one edition,
// VKS8 the board of all editions.
//
// The readers are pure; they run inside online tasks. Every format fault
// throws "Could not read the online leaderboard. Try refreshing it.".
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

// One leaderboard row.
struct OnlineRun {
    std::string id{};       // 32 lowercase hex digits, or empty: no downloadable replay
    std::string pilot{};    // 1-20 of A-Z a-z 0-9 space . _ -
    std::string score{};    // 1-15 of 0-9 and ",", as the service formats it
    std::string detail{};   // 1-256 bytes, no tab, CR, LF, "<" or ">"
    std::string rank{};     // 1-10 digits, not starting with "0"; empty off a board
    std::int32_t ship = 0;  // 1-4; 0 none
    bool unverified = false;
    std::int32_t stage = 0;    // 1-6; 0 none
    std::int32_t edition = 0;  // 0 unset, 1 arcade, 2 Saturn
};

// One service page of a board.
struct ReplayBoard {
    std::vector<OnlineRun> runs{};  // service order, at most 100
    bool more = false;              // the service has a further page
    std::string message{};          // where the rows came from; empty for a fresh page
};

// The reader the leaderboard client calls for fresh and cached bodies alike.
// edition: "all", "arcade" or "saturn"; difficulty 0 on a board of one
// edition stands for any difficulty (the only request a VKS4 body answers).
// A body of the wrong kind throws "All editions is unavailable. Choose Arcade
// or Saturn." or "Single-credit scores are unavailable.".
ReplayBoard parse_scoped_board(const std::string& body, std::int32_t difficulty, std::string_view edition);

// A VKS4-VKS7 body (callers check the tag first); runs get edition 0.
ReplayBoard parse_replay_board(const std::string& body);

// A VKS8 body.
ReplayBoard parse_combined_board(const std::string& body);

// The one error of an unreadable board, which the offline cache also throws
// for a stored copy it cannot read.
const std::runtime_error& invalid_board_error();

}  // namespace setup
