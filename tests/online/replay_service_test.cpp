// Replay links, downloads and saved leaderboard runs against the stand-in
// service.
#include "online/replay_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/scratch.h"
#include "fixtures/replays.h"
#include "online/service_address.h"
#include "support/online_standin.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::OnlineStandin;

const std::string id = "0123456789abcdef0123456789abcdef";
// Built from id during static initialisation, which runs in order of definition within a file, so
// id has to stay above it.
const std::string download_path = "/r/" + id + ".vkr";

// Names directly under the data folder that start with "replay-import-".
std::vector<fs::path> import_folders(const fs::path& data) {
    // Looks one level deep and does not ask whether an entry is a folder. The iterator throws when
    // the data folder is missing, so callers need it created first.
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(data)) {
        if (entry.path().filename().string().starts_with("replay-import-")) found.push_back(entry.path());
    }
    return found;
}

class ReplayService : public testing::Test {
protected:
    testing_support::TempDir dir;
    fs::path data = dir / "data";
    OnlineStandin service;

    void SetUp() override { fs::create_directories(data); }
};

TEST_F(ReplayService, EachAcceptedLinkFormMakesOneDownloadFromTheServiceAddress) {
    const std::string replay = fixtures::valid_replay(true);
    service.reply("GET", download_path, {.body = replay});
    const std::string links[] = {
        setup::replay_prefix() + id,
        setup::replay_prefix() + id + ".vkr",
        "https://127.0.0.1/r/" + id,
        // Any numeric host: its id is used, the service's own address asked.
        "https://10.20.30.40/r/" + id + ".vkr",
    };
    for (const auto& link : links) {
        service.clear_replies();
        service.reply("GET", download_path, {.body = replay});
        const auto before = service.requests().size();
        setup::ReplayTransfer got = setup::fetch_online(link, data);
        EXPECT_EQ(got.message, "") << link;
        // An assertion that stops the test, since the lines below take the path apart and read the
        // file.
        ASSERT_FALSE(got.downloaded.empty()) << link;
        EXPECT_EQ(got.downloaded.filename(), id + ".vkr");
        // The file lies two levels down, as data/replay-import-…/id.vkr.
        EXPECT_EQ(got.downloaded.parent_path().parent_path(), data);
        EXPECT_TRUE(got.downloaded.parent_path().filename().string().starts_with("replay-import-"));
        EXPECT_EQ(testing_support::read_file(got.downloaded), replay) << link;
        // A plain download fills in only the downloaded path and its folder hold; the other
        // results keep their empty values.
        EXPECT_TRUE(got.saved.empty() && got.link.empty() && !got.retry);
        const auto requests = service.requests();
        ASSERT_EQ(requests.size(), before + 1) << link;
        // The same target is expected for all the forms, with or without the .vkr ending in the
        // link.
        EXPECT_EQ(requests.back().method + " " + requests.back().target, "GET " + download_path) << link;
        // The receiver's hold keeps the folder; letting go takes it away
        // (on Windows nothing else may remove it while its lock is held).
        const fs::path folder = got.downloaded.parent_path();
        // The folder path is copied out above, before the hold is dropped, so its absence can
        // still be checked afterwards.
        got.download_folder.reset();
        EXPECT_FALSE(fs::exists(folder)) << link;
    }
}

// The message depends on how far the link gets. A wrong scheme, host, port or user part, or a
// leading space, means it is no replay link; once the start up to /r/ fits, anything but 32
// lowercase hex digits with an optional .vkr makes it incomplete.
TEST_F(ReplayService, RefusedLinksMakeNoRequest) {
    const std::string not_a_link = "Copy a Dastrell replay link, then choose Import copied link.";
    const std::string incomplete = "The copied replay link is incomplete.";
    // The length is right and only the case of six letters differs, so this refusal is about case
    // alone. The substr(1) entry below is the opposite: good digits, but 31 of them.
    const std::string upper = "0123456789ABCDEF0123456789abcdef";
    const struct {
        std::string link;
        // A reference is enough because both messages are locals that outlive the table.
        const std::string& message;
    } cases[] = {
        {"", not_a_link},
        {"https://127.0.0.1:443/r/" + id, not_a_link},  // a port after the address
        {"https:///r/" + id, not_a_link},               // an empty host
        {"https://replays.example/r/" + id, not_a_link},
        {"https://user@127.0.0.1/r/" + id, not_a_link},
        {"http://127.0.0.1/r/" + id, not_a_link},
        {"voscakelpa://watch/" + id, not_a_link},
        {" " + setup::replay_prefix() + id, not_a_link},
        {setup::replay_prefix(), incomplete},
        {setup::replay_prefix() + id + "/", incomplete},
        {setup::replay_prefix() + id + ".VKR", incomplete},
        {setup::replay_prefix() + id + "?x=1", incomplete},
        {setup::replay_prefix() + upper, incomplete},
        {setup::replay_prefix() + id.substr(1), incomplete},
        {"https://127.0.0.1/r/" + id + ".vkr.vkr", incomplete},
        {"https://127.0.0.1/r/", incomplete},
    };
    for (const auto& c : cases) EXPECT_EQ(setup::fetch_online(c.link, data).message, c.message) << c.link;
    // Checked once after the loop, so a single request or leftover folder from any of the links
    // fails the test.
    EXPECT_TRUE(service.requests().empty());
    EXPECT_TRUE(import_folders(data).empty());
}

TEST_F(ReplayService, ABadReplyLeavesNoDownloadFolder) {
    // The messages also show an order of checks: "tiny" is no replay either, yet it is refused for
    // its size. The cut replay keeps 30 characters of a good one and adds 4, which gets it past
    // the size and file type checks and fails it as damaged.
    const struct {
        testing_support::Reply reply;
        std::string message;
    } cases[] = {
        {{.body = "<html><body>Not a replay at all</body></html>"}, "Choose a replay file (.vkr)."},
        {{.body = "tiny"}, "Invalid replay file size."},
        {{.body = fixtures::valid_replay(true).substr(0, 30) + "xxxx"}, "The replay is incomplete or damaged."},
        {{.status = 404}, "This replay link could not be found."},
        {{.status = 503}, "Replay service temporarily unavailable."},
        {{.fill = 100, .close_after = 10}, "Could not reach the replay server. Please try again."},
    };
    for (const auto& c : cases) {
        service.clear_replies();
        service.reply("GET", download_path, c.reply);
        const auto got = setup::fetch_online(setup::replay_prefix() + id, data);
        EXPECT_EQ(got.message, c.message);
        EXPECT_TRUE(got.downloaded.empty());
        EXPECT_FALSE(got.retry) << "downloads never ask for a retry";
        // got is still alive here, so the folder must be gone when the fetch returns, not merely
        // once its result is destroyed.
        EXPECT_TRUE(import_folders(data).empty()) << c.message;
    }
}

TEST(ImportFolder, ATakenNameIsNeverReused) {
    testing_support::TempDir dir;
    fs::create_directory(dir / "replay-import-7");
    testing_support::write_file(dir / "replay-import-7" / "theirs.vkr", "someone else's");
    testing_support::write_file(dir / "replay-import-8", "a file in the way");
    // The callback hands out 7, 8, 9 and so on. 7 is taken by a folder and 8 by a file, so both
    // are passed over and 9 is the first name that can be created.
    std::uint64_t next = 7;
    {
        // held lives only in this inner block, so its destructor has run before the last check of
        // the test.
        const auto held = setup::create_import_folder(dir.path(), [&] { return next++; });
        const fs::path folder = held->path();
        EXPECT_EQ(folder, dir / "replay-import-9");
        ASSERT_TRUE(fs::is_directory(folder));
        // Held: only its lock file is in it, and a clean-up leaves it.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
        // The clean-up runs while the folder is held, which is the case where it must leave it
        // alone.
        setup::remove_abandoned_scratch(dir.path());
        EXPECT_TRUE(fs::is_directory(folder));
    }
    EXPECT_FALSE(fs::exists(dir / "replay-import-9")) << "the last owner removes it";
}

// The id names the folder, and the file name joins pilot and score, commas included. An empty
// score drops its separator too, so no dangling " - " is left before .vkr.
TEST(OnlineReplayPath, NamesTheFileAfterPilotAndScore) {
    const fs::path data = "data";
    setup::OnlineRun run;
    run.id = id;
    run.pilot = "Ace_1";
    run.score = "1,234,500";
    EXPECT_EQ(setup::online_replay_path(run, data),
              data / "replays" / "online" / id / "Online - Ace_1 - 1,234,500.vkr");
    run.pilot = "Replay 01234567";
    run.score.clear();
    EXPECT_EQ(setup::online_replay_path(run, data), data / "replays" / "online" / id / "Online - Replay 01234567.vkr");
}

class SavedRun : public ReplayService {
protected:
    // The tests pair edition 1 with valid_replay(true) and edition 2 with valid_replay(false); 0
    // accepts either. Pilot and score stay fixed, so the edition does not change the target name.
    setup::OnlineRun run(int edition) const {
        setup::OnlineRun r;
        r.id = id;
        r.pilot = "Ace";
        r.score = "9,000";
        r.edition = edition;
        return r;
    }
    // SetUp does not create this folder, so a test can take its absence as proof that nothing was
    // saved.
    fs::path folder() const { return data / "replays" / "online" / id; }
};

// Copies are picked by content, not by name: the damaged file and the one of the other edition are
// passed over, and the .txt file is ignored although it holds a valid replay. With the same four
// files, edition 1 and edition 2 each find their own copy.
TEST_F(SavedRun, ASavedCopyOfTheRightEditionIsReusedWithoutARequest) {
    testing_support::write_file(folder() / "a damaged.vkr", "VKRP broken");
    testing_support::write_file(folder() / "saturn copy.vkr", fixtures::valid_replay(false));
    testing_support::write_file(folder() / "not a replay.txt", fixtures::valid_replay(true));
    testing_support::write_file(folder() / "any name.vkr", fixtures::valid_replay(true));
    const auto got = setup::save_online_run(run(1), data);
    EXPECT_EQ(got.message, "");
    EXPECT_EQ(got.saved, folder() / "any name.vkr");
    const auto saturn = setup::save_online_run(run(2), data);
    EXPECT_EQ(saturn.saved, folder() / "saturn copy.vkr");
    EXPECT_TRUE(service.requests().empty());
}

// Neither file present will do: the target is damaged and other.vkr is of the other edition. The
// download takes over the target's name, while the neighbour stays.
TEST_F(SavedRun, WithoutAUsableCopyTheDownloadReplacesTheTargetsName) {
    const auto target = setup::online_replay_path(run(1), data);
    testing_support::write_file(target, "VKRP damaged");
    testing_support::write_file(folder() / "other.vkr", fixtures::valid_replay(false));
    service.reply("GET", download_path, {.body = fixtures::valid_replay(true)});
    const auto got = setup::save_online_run(run(1), data);
    EXPECT_EQ(got.message, "");
    EXPECT_EQ(got.saved, target);
    EXPECT_EQ(testing_support::read_file(target), fixtures::valid_replay(true));
    EXPECT_EQ(service.targets(), std::vector<std::string>{"GET " + download_path});
    // The temporary download folder is gone by the time the save returns, although got still
    // exists.
    EXPECT_TRUE(import_folders(data).empty());
    EXPECT_TRUE(fs::exists(folder() / "other.vkr"));

    // Saved now: the next save asks nothing.
    EXPECT_EQ(setup::save_online_run(run(1), data).saved, target);
    EXPECT_EQ(service.requests().size(), 1u);
}

TEST_F(SavedRun, AWatchLinkRunTakesEitherEdition) {
    service.reply("GET", download_path, {.body = fixtures::valid_replay(false)});
    // Edition 0 sets no demand on the download. With the score cleared, the file is named after
    // the pilot text alone, here the first eight digits of the id.
    setup::OnlineRun watch = run(0);
    watch.pilot = "Replay " + id.substr(0, 8);
    watch.score.clear();
    const auto got = setup::save_online_run(watch, data);
    EXPECT_EQ(got.message, "");
    EXPECT_EQ(got.saved, folder() / "Online - Replay 01234567.vkr");
}

TEST_F(SavedRun, ADownloadOfTheOtherEditionChangesNothing) {
    service.reply("GET", download_path, {.body = fixtures::valid_replay(true)});
    const auto got = setup::save_online_run(run(2), data);
    EXPECT_EQ(got.message, "The replay edition does not match this score.");
    EXPECT_TRUE(got.saved.empty());
    // The edition is checked before anything is put in place, so not even the folder of the run is
    // created.
    EXPECT_FALSE(fs::exists(folder()));
    EXPECT_TRUE(import_folders(data).empty());
}

TEST_F(SavedRun, DownloadFailuresAndBadIdsComeBackAsMessages) {
    service.reply("GET", download_path, {.status = 404});
    EXPECT_EQ(setup::save_online_run(run(1), data).message, "This replay link could not be found.");
    EXPECT_EQ(service.requests().size(), 1u);
    // The id becomes both a folder name and part of the request target, so it is checked before
    // either is used. The last entry would otherwise lead out of the online folder.
    for (const std::string bad : {"", "0123456789ABCDEF0123456789abcdef", "../../../../../../etc/passwd"}) {
        setup::OnlineRun r = run(1);
        r.id = bad;
        EXPECT_EQ(setup::save_online_run(r, data).message, "Invalid online replay ID.") << bad;
    }
    // Still the one request from the 404 above: the bad ids added none.
    EXPECT_EQ(service.requests().size(), 1u);
    EXPECT_TRUE(import_folders(data).empty());
}

}  // namespace
