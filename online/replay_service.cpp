/*
 * Turns a copied link or a leaderboard run into a checked replay file on disk. A link is reduced
 * to a bare id and the request is rebuilt from the service's own prefix, so the host written in a
 * link never decides where the download goes. fetch_online leaves its file in a scratch folder
 * that the result keeps alive; save_online_run calls it when the library has no usable copy, and
 * moves the file out before that result is dropped. Exceptions from the transfer, the parser or
 * the file system become the result's message.
 */
#include "online/replay_service.h"

#include <SDL3/SDL.h>

#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "base/scratch.h"
#include "base/utf8_text.h"
#include "online/replay_file.h"
#include "online/service_address.h"
#include "online/transfer.h"

namespace setup {
namespace {

namespace fs = std::filesystem;

constexpr const char* not_a_link = "Copy a Dastrell replay link, then choose Import copied link.";

// The text after "https://<digits and dots>/r/", or nullopt when the link
// is not of that form (a port, a user part or a letter in the host).
std::optional<std::string> numeric_host_id(const std::string& link) {
    constexpr std::string_view scheme = "https://";
    if (!link.starts_with(scheme)) return std::nullopt;
    // The search starts after the scheme, so a marker found right at that position means an empty
    // host.
    const auto marker = link.find("/r/", scheme.size());
    if (marker == std::string::npos || marker == scheme.size()) return std::nullopt;
    // A slash also fails this test, so "/r/" must follow the host directly and cannot sit deeper
    // in the path.
    for (std::size_t i = scheme.size(); i < marker; ++i) {
        const char c = link[i];
        if (!((c >= '0' && c <= '9') || c == '.')) return std::nullopt;
    }
    // The rest is returned unchecked and may be empty or hold further path; copied_link_id
    // validates it.
    return link.substr(marker + 3);
}

// Edition 1 demands an arcade tape and 2 any other tape; a run with another value accepts both.
bool edition_matches(const OnlineRun& run, const vosca_replay::Tape& tape) {
    if (run.edition == 1) return tape.arcade;
    if (run.edition == 2) return !tape.arcade;
    return true;
}

ReplayTransfer failure(std::string message) {
    ReplayTransfer result;
    result.message = std::move(message);
    return result;
}

}  // namespace

// The id becomes a folder name here, which is why save_online_run checks it with valid_id first.
fs::path online_replay_path(const OnlineRun& run, const fs::path& data_folder) {
    std::string name = "Online - " + run.pilot;
    if (!run.score.empty()) name += " - " + run.score;
    name += ".vkr";
    return data_folder / "replays" / "online" / setup::utf8_path(run.id) / setup::utf8_path(name);
}

std::shared_ptr<ScratchFolder> create_import_folder(const fs::path& data_folder,
                                                    const std::function<std::uint64_t()>& counter) {
    // The creation is the claim: a folder that already existed belongs to
    // someone else and is never reused.
    return std::make_shared<ScratchFolder>(data_folder, [&] { return "replay-import-" + std::to_string(counter()); });
}

CopiedLink copied_link_id(const std::string& link, const std::string& prefix) {
    std::string id;
    if (link.starts_with(prefix)) {
        id = link.substr(prefix.size());
    } else if (auto numeric = numeric_host_id(link)) {
        id = std::move(*numeric);
    } else {
        return {"", not_a_link};
    }
    // An id of 32 characters plus ".vkr" makes 36. Any other length keeps its suffix and is left
    // for valid_id to judge.
    if (id.size() == 36 && id.ends_with(".vkr")) id.resize(32);
    if (!valid_id(id)) return {"", "The copied replay link is incomplete."};
    return {id, ""};
}

ReplayTransfer fetch_online(std::string link, fs::path data_folder) {
    const std::string prefix = replay_prefix();
    const CopiedLink copied = copied_link_id(link, prefix);
    if (copied.id.empty()) return failure(copied.message);
    const std::string& id = copied.id;

    try {
        // The body is fetched before the folder is made, so a transfer that throws has nothing on
        // disk to undo.
        const std::string body = transfer({prefix + id + ".vkr"}, vosca_replay::largest_file);
        // Removed on every failure below when it goes out of scope.
        std::shared_ptr<ScratchFolder> folder =
            create_import_folder(data_folder, [] { return SDL_GetPerformanceCounter(); });
        const fs::path file = folder->path() / (id + ".vkr");
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(body.data(), static_cast<std::streamsize>(body.size()));
            // Closing flushes the last bytes, so a full disk shows in the test below; the file
            // must also be complete before it is read back.
            out.close();
            if (!out) throw std::runtime_error("Could not save the downloaded replay.");
        }
        // The parsed tape is dropped: the call is made for its exception, which keeps an
        // unreadable file from being returned.
        vosca_replay::read(file);
        ReplayTransfer result;
        result.downloaded = file;
        result.download_folder = std::move(folder);  // the receiver holds it now
        return result;
    } catch (const std::exception& e) {
        return failure(e.what());
    }
}

ReplayTransfer save_online_run(OnlineRun run, fs::path data_folder) {
    try {
        if (!valid_id(run.id)) return failure("Invalid online replay ID.");
        const fs::path target = online_replay_path(run, data_folder);
        const fs::path folder = target.parent_path();

        // The whole folder is searched, not just `target`, because the file name holds the pilot
        // and score and an earlier copy may carry other ones.
        if (fs::is_directory(folder)) {
            for (const auto& entry : fs::directory_iterator(folder)) {
                if (entry.path().extension() != ".vkr" || !entry.is_regular_file()) continue;
                try {
                    if (!edition_matches(run, vosca_replay::read(entry.path()))) continue;
                } catch (const std::exception&) {
                    continue;  // a damaged copy is replaced by a fresh download
                }
                ReplayTransfer result;
                result.saved = entry.path();
                return result;
            }
        }

        // Its download folder goes when it does, on every way out.
        const ReplayTransfer download = fetch_online(replay_prefix() + run.id, data_folder);
        if (download.downloaded.empty()) return download;
        // fetch_online knows nothing of the run's edition, so the tape is read again to compare
        // it.
        if (!edition_matches(run, vosca_replay::read(download.downloaded))) {
            return failure("The replay edition does not match this score.");
        }
        // Made only after the checks, so a refused download adds no empty run folder to the
        // library.
        fs::create_directories(folder);
        // Must happen while `download` still holds the scratch folder. A damaged copy already at
        // `target` is replaced; one under another name stays.
        fs::rename(download.downloaded, target);
        ReplayTransfer result;
        result.saved = target;
        return result;
    } catch (const std::exception& e) {
        return failure(e.what());
    }
}

}  // namespace setup
