/*
 * Gets one leaderboard page from the service, or from disk when that fails. The settings and
 * scoring choice first become a cache key and a query part, which must describe the same board.
 * The worker then downloads, parses and stores the body in that order. If the download or the
 * parse fails, it tries the current saved copy, then the older one, and puts the failure's text in
 * the board's message.
 */
#include "online/board_client.h"

#include <stdexcept>
#include <utility>

#include "online/board_cache.h"
#include "online/service_address.h"
#include "online/transfer.h"

namespace setup {

std::string board_address(std::uint32_t page, std::string_view edition, std::string_view query_part,
                          std::string_view difficulty_text) {
    // The parts are joined as given, without escaping, so each must already be fit for a query
    // string.
    std::string address = replay_server();
    address += "/leaderboard?format=single-credit&levels=1&pending=1&stages=1&edition=";
    address += edition;
    if (edition == "all") address += "&board=combined";
    address += query_part;
    address += "&difficulty=";
    address += difficulty_text;
    address += "&page=" + std::to_string(page);
    return address;
}

ReplayBoard fetch_replay_board(std::uint32_t page, std::filesystem::path data_folder, std::string edition,
                               std::string settings, std::int32_t difficulty, std::string scoring_fixes) {
    std::string cache_key = settings;
    // With "off" the key stays the bare slug, so both scorings of one slug have separate folders
    // and cannot overwrite each other.
    if (scoring_fixes == "on") cache_key += "/scoring-fixes-" + scoring_fixes;
    std::string query_part = "&settings=" + settings + "&scoring_fixes=" + scoring_fixes;
    return fetch_board_page(page, std::move(data_folder), std::move(edition), std::move(cache_key),
                            std::move(query_part), difficulty);
}

ReplayBoard fetch_board_page(std::uint32_t page, std::filesystem::path data_folder, std::string edition,
                             std::string cache_key, std::string query_part, std::int32_t difficulty) {
    const std::string difficulty_text = board_difficulty_text(edition, difficulty);
    const std::filesystem::path older = board_cache_path(page, data_folder, edition, cache_key, difficulty_text);
    std::filesystem::path stored = older;
    // Path += adds text without a separator: page 3 goes from "3.scores" to "3.scores.stages" in
    // the same folder.
    stored += ".stages";

    std::string failure;
    try {
        const std::string body =
            transfer({board_address(page, edition, query_part, difficulty_text)}, board_byte_limit);
        ReplayBoard board = parse_scoped_board(body, difficulty, edition);
        // Only a body the reader accepted for this very board is stored, so
        // a stored copy is always readable by the same call.
        if (!store_score_file(stored, body)) {
            // A failed save costs only the offline copy; the fresh rows are still returned.
            board.message = "Scores loaded. Could not save this page for offline viewing.";
        }
        return board;
    } catch (const std::runtime_error& error) {
        // The text is copied out because the exception object ends with this handler and the
        // message is needed further down.
        failure = error.what();
    }

    ReplayBoard board;
    try {
        board = read_score_file(stored, difficulty, edition);
    } catch (const std::runtime_error&) {
        try {
            board = read_score_file(older, difficulty, edition);
        } catch (const std::runtime_error&) {
            if (edition == "all") throw std::runtime_error("All editions is unavailable. Choose Arcade or Saturn.");
            // Rethrows the error from reading the older copy, the exception being handled here,
            // not the download failure held in `failure`.
            throw;
        }
    }
    board.message = failure + " Showing saved scores.";
    return board;
}

}  // namespace setup
