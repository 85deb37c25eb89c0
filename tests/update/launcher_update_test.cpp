// The update state machine against the stand-in service, with the test
// installation's stand-in upgrade script doing the hand-off.
#include "update/launcher_update.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "base/scratch.h"
#include "support/online_standin.h"
#include "support/scratch_child.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using setup::LauncherUpdate;
using testing_support::read_file;
using testing_support::Reply;
using testing_support::write_file;

// The manifest has to list this name for the launcher to find a package: the "no package" case
// lists Other.zip instead and fails.
const std::string package_file = "Vosca-Kelpa-Ostrevan-Edition-Windows-x64.exe";
// 64 lines of "Vosca Kelpa test package 0.5.0", and its SHA-256 computed apart.
const std::string package_bytes = [] {
    // Each line is 31 bytes with its line end, so the package has 64 * 31 = 1984 bytes, the size
    // the default manifest states.
    std::string bytes;
    for (int i = 0; i < 64; ++i) bytes += "Vosca Kelpa test package 0.5.0\n";
    return bytes;
}();
const std::string package_sha = "af62f6a8fbd8056b048a484d7cd5bdf2fd315f7111e99f7d46c7a4e85e18f457";
const std::string manifest_path = "/downloads/vosca-kelpa-updates.txt";
const std::string notes_path = "/downloads/v0.5.0/vosca-kelpa-release-notes.txt";
const std::string package_path = "/downloads/v0.5.0/" + package_file;

// Copies the units one by one, which works whether u8string() returns std::string or, from C++20,
// std::u8string.
std::string utf8(const fs::path& path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The upgrade scripts of these tests, in the language of the interpreter that
// stands in for Windows PowerShell: a shell script here (the test tables name
// tools/update/interpreter.sh); under Windows the test child, which the test
// runner puts in PowerShell's place in the Wine prefix, with a script of its
// commands, one item a line (tools/test_child.cpp). Names are in the
// script's own folder, the scratch folder.
class Script {
public:
    // The arguments the interpreter was given, one a line: under Windows all
    // of them, PowerShell's own options included; here those after the script.
    Script& record_arguments(const std::string& file) {
#ifdef _WIN32
        return items({"record", file});
#else
        // $0 is the script's own path, so the file lands beside the script whatever the working
        // folder is.
        return line("printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/" + file + "\"");
#endif
    }
    // Writes every byte as an escape, so quotes, percent signs and line ends in the content cannot
    // act as shell or printf syntax. The byte is unsigned to keep values above 0x7f from being
    // sign-extended: 0xEF becomes \xef under Windows and \357 here. The fixed width keeps a digit
    // that follows from joining the escape.
    Script& create(const std::string& file, const std::string& bytes) {
        std::string escaped;
        for (const unsigned char byte : bytes) {
            char code[8];
#ifdef _WIN32
            std::snprintf(code, sizeof code, "\\x%02x", byte);
#else
            std::snprintf(code, sizeof code, "\\%03o", byte);
#endif
            escaped += code;
        }
#ifdef _WIN32
        return items({"write", file, escaped});
#else
        return line("printf '" + escaped + "' > \"$(dirname \"$0\")/" + file + "\"");
#endif
    }
    // Waits up to ms for the process named by the last argument, the
    // launcher's id, to end, and writes "ended" or "running" into the file.
    Script& wait_for_launcher(int ms, const std::string& file) {
#ifdef _WIN32
        return items({"wait-process", std::to_string(ms), file});
#else
        // Here the script sleeps the full time and then looks once: 300 ms becomes "sleep
        // 0.300000". kill -0 sends no signal and just tells whether the process exists. $6 is the
        // launcher's id, after the install folder, the package, its digest and the two versions.
        return line("sleep " + std::to_string(ms / 1000.0) +
                    "; if kill -0 \"$6\" 2>/dev/null; then echo running; else echo ended; fi > \"$(dirname \"$0\")/" +
                    file + "\"");
#endif
    }
    Script& sleep(int ms) {
#ifdef _WIN32
        return items({"sleep", std::to_string(ms)});
#else
        return line("sleep " + std::to_string(ms / 1000.0));
#endif
    }
    Script& exit(unsigned code) {
#ifdef _WIN32
        return items({"exit", std::to_string(code)});
#else
        return line("exit " + std::to_string(code));
#endif
    }
    const std::string& text() const { return text_; }

private:
    // Gives each item a line of its own. An empty item still takes a line, so the items after it
    // keep their places.
    Script& items(std::initializer_list<std::string> list) {
        for (const auto& item : list) text_ += item + "\n";
        return *this;
    }
    Script& line(const std::string& command) {
        text_ += command + "\n";
        return *this;
    }
    std::string text_;
};

// Builds a version line and one package record of name, size and digest, such as "0.5.0", then the
// package name followed by 1984 and the 64 digits. Tests pass other values to make a release that
// is old, malformed or false about its package.
std::string manifest(const std::string& version = "0.5.0", const std::string& sha = package_sha,
                     std::size_t size = package_bytes.size()) {
    return version + "\n" + package_file + " " + std::to_string(size) + " " + sha + "\n";
}

// Gives each test its own service, data folder and installation: version 0.4.58, two notes and the
// repository's upgrade script. SetUp has to prepare all of this first, because constructing a
// LauncherUpdate reads the installed notes and may start a check at once. The updates are made in
// the test bodies, so they are gone before the service and folders they use.
class LauncherUpdateTest : public testing::Test {
protected:
    void SetUp() override {
        // The test main switches checks off for every other test.
        SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), "ZIZEVEZEVUDOZA");
        write_file(install / "VERSION", "0.4.58\n");
        write_file(install / "vosca-kelpa-release-notes.txt", "- Installed one\n- Installed two\n");
#ifdef _WIN32
        // The same contract for the test child that stands in for PowerShell.
        fs::copy_file(fs::path(VOSCA_SOURCE_DIR) / "tools/update/upgrade_windows.ps1", install / "upgrade.ps1");
#else
        fs::copy_file(fs::path(VOSCA_SOURCE_DIR) / "tools/update/upgrade.ps1", install / "upgrade.ps1");
#endif
    }
    // Puts back the value the test main set, overwriting whatever a test left, so that tests after
    // this one run without checks again.
    void TearDown() override { SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "ZIZEVEZEVUDOZA", "1", true); }

    // Counts just the entries whose name starts with the prefix (rfind from position 0 can match
    // nowhere else), so other content of the data folder does not disturb the expectations.
    std::vector<fs::path> scratch_folders() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(data.path())) {
            if (entry.path().filename().string().rfind("launcher-update-", 0) == 0) found.push_back(entry.path());
        }
        return found;
    }

    // Polls as the frame loop does until the condition holds or time runs out.
    static bool poll_until(LauncherUpdate& update, const std::function<bool()>& done, int ms = 15000) {
        const std::uint64_t end = SDL_GetTicks() + static_cast<std::uint64_t>(ms);
        // The condition is tested before the first poll, so one that already holds returns true
        // without moving the state machine on.
        while (!done()) {
            if (SDL_GetTicks() > end) return false;
            update.poll(SDL_GetTicks());
            SDL_Delay(10);
        }
        return true;
    }
    // Waits for the notes as well as the manifest, since the state turns available while the notes
    // may still be loading. A failed or idle update counts as settled at once. False means the
    // time ran out, which is why callers assert the result.
    static bool settled(LauncherUpdate& update) {
        return poll_until(update, [&] { return update.state != LauncherUpdate::checking && !update.notes_download; });
    }

    // Sets up a complete release: the manifest, by default for 0.5.0, and a notes file with two
    // entries. The package itself is left to the tests that download it.
    void offer(const std::string& text = manifest()) {
        service.reply("GET", manifest_path, {.body = text});
        service.reply("GET", notes_path, {.body = "- New one\n- New two\n"});
    }

    testing_support::OnlineStandin service;
    testing_support::TempDir data;
    testing_support::TempDir install;
};

TEST_F(LauncherUpdateTest, OffersANewerReleaseWithItsNotes) {
    offer();
    LauncherUpdate update(data.path(), install.path());
    // Construction alone starts the check and reads the installed notes; no poll has run yet.
    EXPECT_EQ(update.state, LauncherUpdate::checking);
    EXPECT_EQ(update.installed_notes, (std::vector<std::string>{"Installed one", "Installed two"}));
    ASSERT_TRUE(settled(update));
    EXPECT_EQ(update.state, LauncherUpdate::available);
    ASSERT_TRUE(update.package);
    EXPECT_EQ(update.package->version, "0.5.0");
    EXPECT_EQ(update.package->sha256, package_sha);
    EXPECT_EQ(update.notes, (std::vector<std::string>{"New one", "New two"}));
    EXPECT_TRUE(scratch_folders().empty());
    // The full list also fixes the order: the notes are requested after the manifest, and the
    // package is not fetched before the player asks.
    EXPECT_EQ(service.targets(), (std::vector<std::string>{"GET " + manifest_path, "GET " + notes_path}));

    // An offer waits for the player: no automatic check follows.
    update.poll(update.next_check + 1);
    EXPECT_EQ(update.state, LauncherUpdate::available);
    // Still the manifest and the notes; another check would have added a third request.
    EXPECT_EQ(service.requests().size(), 2u);
}

TEST_F(LauncherUpdateTest, UpToDateChecksAgainOnlyAtItsTime) {
    service.reply("GET", manifest_path, {.body = manifest("0.4.58")});
    LauncherUpdate update(data.path(), install.path());
    ASSERT_TRUE(settled(update));
    EXPECT_EQ(update.state, LauncherUpdate::up_to_date);
    EXPECT_FALSE(update.package);
    EXPECT_TRUE(scratch_folders().empty());

    // poll takes the time as an argument, so the test names a moment instead of waiting for it.
    // One tick before next_check nothing happens, and at next_check itself the check starts.
    update.poll(update.next_check - 1);
    EXPECT_EQ(update.state, LauncherUpdate::up_to_date);
    update.poll(update.next_check);
    EXPECT_EQ(update.state, LauncherUpdate::checking);
    ASSERT_TRUE(settled(update));
    // One manifest request for each of the two checks; with the installed version on offer, no
    // notes are fetched.
    EXPECT_EQ(service.requests().size(), 2u);
}

TEST_F(LauncherUpdateTest, CheckFailuresEndInTheFailedStateWithTheirSentence) {
    struct Case {
        const char* name;
        Reply reply;
        std::string message;
    };
    // The same 5000 bytes fail as a transfer when sent plainly, but as release details when
    // chunked, where HTTP gives no length up front. The redirect is not followed: its HTML body is
    // read as a manifest and fails at the version. In "two packages", substr(6) drops "0.5.0" and
    // its line end, so the package record appears twice under one version.
    const Case cases[] = {
        {"not found", {.status = 404}, "Could not check for updates."},
        {"over the limit", {.fill = 5000}, "Could not check for updates."},
        {"chunked over the limit", {.fill = 5000, .chunked = true}, "Invalid release details."},
        {"a redirect saved as the manifest",
         {.status = 302, .body = "<a href=\"/x\">moved</a>", .location = "/x"},
         "Invalid release version."},
        {"cut short", {.body = manifest(), .close_after = 10}, "Could not check for updates."},
        {"bad record", {.body = manifest("0.5.0", "abc")}, "Invalid release details."},
        {"no package",
         {.body = "0.5.0\nOther.zip 10 " + package_sha + "\n"},
         "This release has no package for your installation."},
        {"two packages", {.body = manifest() + manifest().substr(6)}, "Ambiguous release details."},
    };
    for (const auto& c : cases) {
        // Each case starts with no replies, so nothing set for the case before can answer its
        // request.
        service.clear_replies();
        service.reply("GET", manifest_path, c.reply);
        LauncherUpdate update(data.path(), install.path());
        ASSERT_TRUE(settled(update)) << c.name;
        EXPECT_EQ(update.state, LauncherUpdate::failed) << c.name;
        EXPECT_EQ(update.message, c.message) << c.name;
        EXPECT_FALSE(update.package) << c.name;
        EXPECT_TRUE(scratch_folders().empty()) << c.name;
    }
}

TEST_F(LauncherUpdateTest, AFailedCheckWithoutPackageIsTriedAgainAtItsTime) {
    // The first reply serves one request, so the first check meets the 503 and the second check
    // gets the manifest behind it.
    service.reply("GET", manifest_path, {.status = 503, .times = 1});
    service.reply("GET", manifest_path, {.body = manifest("0.4.58")});
    LauncherUpdate update(data.path(), install.path());
    ASSERT_TRUE(settled(update));
    ASSERT_EQ(update.state, LauncherUpdate::failed);
    // This poll has to leave the failed state before it returns: settled() accepts failed as an
    // end, and would otherwise return at once with the old result.
    update.poll(update.next_check);
    ASSERT_TRUE(settled(update));
    EXPECT_EQ(update.state, LauncherUpdate::up_to_date);
}

TEST_F(LauncherUpdateTest, NotesThatFailStillLeaveTheOffer) {
    service.reply("GET", manifest_path, {.body = manifest()});
    // A notes file with a single entry is refused. The notes are an extra, so their failure leaves
    // the state and the package as they were and just keeps the list empty.
    service.reply("GET", notes_path, {.body = "- only one line\n"});
    LauncherUpdate update(data.path(), install.path());
    ASSERT_TRUE(settled(update));
    EXPECT_EQ(update.state, LauncherUpdate::available);
    EXPECT_TRUE(update.notes.empty());
    EXPECT_TRUE(scratch_folders().empty());
}

TEST_F(LauncherUpdateTest, ChecksRunOnlyForThisReleaseAndUnlessSwitchedOff) {
    service.reply("GET", manifest_path, {.body = manifest("0.4.58")});
    // The switch is the exact value 1. Values that merely look like it, such as "true" or "11",
    // leave the checks on.
    for (const char* value : {"0", "true", "11", ""}) {
        SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "ZIZEVEZEVUDOZA", value, true);
        LauncherUpdate update(data.path(), install.path());
        EXPECT_EQ(update.state, LauncherUpdate::checking) << "'" << value << "'";
        ASSERT_TRUE(settled(update));
    }
    // Taken after the last launcher that may check; the count has to be the same at the end, which
    // shows that the idle launchers sent nothing.
    const auto requests = service.requests().size();

    SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "ZIZEVEZEVUDOZA", "1", true);
    {
        LauncherUpdate update(data.path(), install.path());
        EXPECT_EQ(update.state, LauncherUpdate::idle);
        // The latest time there is lies past any scheduled check, so staying idle here means that
        // none is planned.
        update.poll(UINT64_MAX);
        EXPECT_EQ(update.state, LauncherUpdate::idle);
        EXPECT_EQ(update.installed_notes.size(), 2u);
    }
    SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), "ZIZEVEZEVUDOZA");
    // The launcher checks for 0.4.58, the version SetUp installs; with another version in the
    // file, or none that can be read, it stays idle.
    for (const char* version : {"0.4.59\n", ""}) {
        write_file(install / "VERSION", version);
        LauncherUpdate update(data.path(), install.path());
        EXPECT_EQ(update.state, LauncherUpdate::idle) << version;
        EXPECT_EQ(update.installed_notes.size(), 2u) << "notes are read whatever the version";
    }
    fs::remove(install / "VERSION");
    LauncherUpdate update(data.path(), install.path());
    EXPECT_EQ(update.state, LauncherUpdate::idle);
    EXPECT_EQ(service.requests().size(), requests);
}

TEST_F(LauncherUpdateTest, InstalledNotesFollowTheNotesRules) {
    write_file(install / "VERSION", "0.4.59\n");  // no checks needed here
    // The two notes take 12 bytes and 2037 more line ends bring the file to 2049. Two entries are
    // enough in the other tests, so their number is not what empties the list here. The second
    // file is short but has one entry, which is too few.
    write_file(install / "vosca-kelpa-release-notes.txt", "- One\n- Two\n" + std::string(2049 - 12, '\n'));
    EXPECT_TRUE(LauncherUpdate(data.path(), install.path()).installed_notes.empty());
    write_file(install / "vosca-kelpa-release-notes.txt", "- One\n");
    EXPECT_TRUE(LauncherUpdate(data.path(), install.path()).installed_notes.empty());
}

TEST_F(LauncherUpdateTest, DownloadsVerifiesAndHandsOver) {
    offer();
    service.reply("GET", package_path, {.body = package_bytes});
    LauncherUpdate update(data.path(), install.path());
    ASSERT_TRUE(settled(update));
    update.upgrade();
    EXPECT_EQ(update.state, LauncherUpdate::downloading);
    // The comparison relies on the order of the states: downloading and installing come before
    // failed, and handing_over after it. The wait therefore ends on success as well as on failure,
    // and the next line tells them apart.
    ASSERT_TRUE(poll_until(update, [&] { return update.state >= LauncherUpdate::failed; }));
    ASSERT_EQ(update.state, LauncherUpdate::handing_over) << update.message;
    EXPECT_FLOAT_EQ(update.progress, 1.0f);

    // The script was given the package, its digest and both versions, and
    // installed it; the scratch folder stays for it.
    EXPECT_EQ(read_file(install / "installed-package"), package_bytes);
    EXPECT_EQ(read_file(install / "installed-version"), "0.5.0\n");
    const auto folders = scratch_folders();
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_TRUE(fs::exists(folders[0] / "ready"));
    EXPECT_TRUE(fs::exists(folders[0] / package_file));
    EXPECT_EQ(read_file(folders[0] / "upgrade.log"), "from 0.4.58 to 0.5.0\n");
}

TEST_F(LauncherUpdateTest, APackageThatDoesNotMatchItsDigestIsNeverInstalled) {
    // Sixty-four hex digits make a well-formed digest, so the manifest is accepted and the
    // mismatch shows up only once the package has arrived. A malformed one such as "abc" would
    // already fail the check.
    offer(manifest("0.5.0", std::string(64, 'e')));
    service.reply("GET", package_path, {.body = package_bytes});
    LauncherUpdate update(data.path(), install.path());
    ASSERT_TRUE(settled(update));
    update.upgrade();
    ASSERT_TRUE(poll_until(update, [&] { return update.state >= LauncherUpdate::failed; }));
    EXPECT_EQ(update.state, LauncherUpdate::failed);
    EXPECT_EQ(update.message, "The update package is damaged. Download it again.");
    // The offer outlives the failure, so the player can try the download again; the damaged file
    // goes with its scratch folder.
    EXPECT_TRUE(update.package);
    EXPECT_FALSE(fs::exists(install / "installed-package"));
    EXPECT_TRUE(scratch_folders().empty());
}

TEST_F(LauncherUpdateTest, DownloadFailuresKeepThePackageForARetry) {
    struct Case {
        const char* name;
        Reply reply;
        std::string message;
    };
    // "One byte short" is a whole transfer of 1983 bytes, so just the comparison with the 1984 in
    // the manifest reveals it. "Cut mid-transfer" breaks the connection after 100 bytes, and the
    // transfer itself fails. The two messages keep these causes apart.
    const Case cases[] = {
        {"not found", {.status = 404}, "Download failed. Check your connection and free space."},
        {"one byte short", {.body = package_bytes.substr(1)}, "The update download is incomplete."},
        {"cut mid-transfer",
         {.body = package_bytes, .close_after = 100},
         "Download failed. Check your connection and free space."},
    };
    for (const auto& c : cases) {
        service.clear_replies();
        offer();
        service.reply("GET", package_path, c.reply);
        LauncherUpdate update(data.path(), install.path());
        ASSERT_TRUE(settled(update)) << c.name;
        update.upgrade();
        ASSERT_TRUE(poll_until(update, [&] { return update.state >= LauncherUpdate::failed; })) << c.name;
        EXPECT_EQ(update.state, LauncherUpdate::failed) << c.name;
        EXPECT_EQ(update.message, c.message) << c.name;
        ASSERT_TRUE(update.package) << c.name;
        EXPECT_TRUE(scratch_folders().empty()) << c.name;
        // No automatic check with a package; the player's retry downloads again.
        update.poll(update.next_check + 1);
        EXPECT_EQ(update.state, LauncherUpdate::failed) << c.name;
        // The case ends with this download under way, and the update's destructor has to stop it
        // before the next case starts.
        update.upgrade();
        EXPECT_EQ(update.state, LauncherUpdate::downloading) << c.name;
    }
}

TEST_F(LauncherUpdateTest, AnInstallationChangedDuringTheDownloadIsNotHandedOver) {
    offer();
    // The delay holds the package back for 600 ms, which leaves time to change VERSION after
    // upgrade() has started. The version therefore has to be read again after the download, before
    // the script is given anything.
    service.reply("GET", package_path, {.body = package_bytes, .delay_ms = 600});
    LauncherUpdate update(data.path(), install.path());
    ASSERT_TRUE(settled(update));
    update.upgrade();
    write_file(install / "VERSION", "0.4.59\n");
    ASSERT_TRUE(poll_until(update, [&] { return update.state >= LauncherUpdate::failed; }));
    EXPECT_EQ(update.state, LauncherUpdate::failed);
    EXPECT_EQ(update.message, "Your installation changed. Reopen the launcher to check its version.");
    EXPECT_FALSE(fs::exists(install / "installed-package"));
}

TEST_F(LauncherUpdateTest, UpgradeDuringTheNotesDownloadStopsIt) {
    service.reply("GET", manifest_path, {.body = manifest()});
    // The late notes keep notes_download alive when upgrade() is called, and the package that
    // stalls after 10 bytes keeps the state at downloading for the rest of the test.
    service.reply("GET", notes_path, {.body = "- New one\n- New two\n", .delay_ms = 2500});
    service.reply("GET", package_path, {.body = package_bytes, .stall_after = 10});
    LauncherUpdate update(data.path(), install.path());
    // Waits for the state alone; settled() would also wait for the notes to end, and there would
    // be nothing left to stop.
    ASSERT_TRUE(poll_until(update, [&] { return update.state == LauncherUpdate::available; }));
    ASSERT_TRUE(update.notes_download);
    update.upgrade();
    EXPECT_FALSE(update.notes_download);
    EXPECT_EQ(update.state, LauncherUpdate::downloading);
    // Gives the ended notes download time to upset the state, if it could, before one more poll
    // looks at the result.
    SDL_Delay(300);
    update.poll(SDL_GetTicks());
    EXPECT_TRUE(update.notes.empty());
    EXPECT_EQ(update.state, LauncherUpdate::downloading);
}

TEST_F(LauncherUpdateTest, CancelAndDestroyLeaveNoScratch) {
    // Large enough that curl writes part of it to the file before the stall.
    offer(manifest("0.5.0", package_sha, 300000));
    // The body has the size the manifest states but stalls after 100000 of its 300000 bytes.
    // Progress can rise above zero, and the download cannot finish by itself.
    service.reply("GET", package_path, {.fill = 300000, .stall_after = 100000});
    {
        // Held by pointer so that the test can choose when the destructor runs and measure it. The
        // reference below must not be used after the reset.
        auto owned = std::make_unique<LauncherUpdate>(data.path(), install.path());
        LauncherUpdate& update = *owned;
        ASSERT_TRUE(settled(update));
        update.upgrade();
        ASSERT_TRUE(poll_until(update, [&] { return update.progress > 0.0f; }));
        const auto first = scratch_folders();
        ASSERT_EQ(first.size(), 1u);

        // Cancelling takes effect before the call returns: the state and the folder are checked
        // without a poll in between.
        update.cancel_download();
        EXPECT_EQ(update.state, LauncherUpdate::available);
        EXPECT_TRUE(update.package);
        EXPECT_TRUE(scratch_folders().empty());

        update.upgrade();
        EXPECT_EQ(update.state, LauncherUpdate::downloading);
        const auto second = scratch_folders();
        ASSERT_EQ(second.size(), 1u);
        // A retry works in a folder with a new name, so nothing from the cancelled download can be
        // mixed into it.
        EXPECT_NE(second[0], first[0]);
        // Destroyed mid-download: curl is killed at once and nothing stays.
        SDL_Delay(300);
        update.poll(SDL_GetTicks());
        ASSERT_EQ(update.state, LauncherUpdate::downloading);
        // The stalled transfer would not end by itself, so a destructor that waited for it would
        // go past the two seconds.
        const auto start = SDL_GetTicks();
        owned.reset();
        EXPECT_LT(SDL_GetTicks() - start, 2000u);
    }
    EXPECT_TRUE(scratch_folders().empty());
}

TEST_F(LauncherUpdateTest, AHungUpgradeScriptFailsAndKeepsItsScratch) {
    offer();
    service.reply("GET", package_path, {.body = package_bytes});
    // Sleeps for 5 seconds and never reports ready, far beyond the 300 ms limit set below. The
    // limit has to be set before the hand-off begins.
    write_file(install / "upgrade.ps1", Script().sleep(5000).text());
    LauncherUpdate update(data.path(), install.path());
    update.hand_off_limit_ms = 300;
    ASSERT_TRUE(settled(update));
    update.upgrade();
    ASSERT_TRUE(poll_until(update, [&] { return update.state >= LauncherUpdate::failed; }));
    EXPECT_EQ(update.state, LauncherUpdate::failed);
    EXPECT_EQ(update.message, "The update tool did not respond. Reopen the launcher and try again.");
    EXPECT_TRUE(update.package);
    // The script may still be at work in its folder.
    EXPECT_EQ(scratch_folders().size(), 1u);
}

// An upgrade script that says it runs ("started" in the install folder),
// then reads the package a second later, once the launcher has closed, into
// "read-later" there.
std::string reads_the_package_later() {
#ifdef _WIN32
    // The stand-in PowerShell's commands, one item a line; a copy that finds
    // no package ends the script and leaves no "read-later".
    return "write\n$1/started\nx\nsleep\n1000\ncopy\n$2\n$1/read.part\n"
           "copy\n$1/read.part\n$1/read-later\n";
#else
    // $1 is the install folder and $2 the package. The copy is written under another name and then
    // moved, so "read-later" appears complete and a test waiting for it cannot read half a file.
    // If the package is gone, "missing" is written instead, which ends the wait early and fails
    // the comparison.
    return ": > \"$1/started\"\nsleep 1\n"
           "if cat \"$2\" > \"$1/read.part\"; then mv \"$1/read.part\" \"$1/read-later\"; "
           "else echo missing > \"$1/read-later\"; fi\n";
#endif
}

// Closing the launcher while the upgrade script runs must not pull the
// package from under the script; a folder nothing was handed from still goes.
TEST_F(LauncherUpdateTest, ClosingDuringTheHandOffLeavesThePackageToTheScriptOnly) {
    offer();
    service.reply("GET", package_path, {.body = package_bytes});
    {
        // No script to hand over to: nothing was handed, nothing stays.
        fs::remove(install / "upgrade.ps1");
        auto owned = std::make_unique<LauncherUpdate>(data.path(), install.path());
        ASSERT_TRUE(settled(*owned));
        owned->upgrade();
        // Stops at the first poll that leaves downloading. The state is then installing, and the
        // missing script has not been reported yet, so the launcher closes in the middle of the
        // hand-off.
        ASSERT_TRUE(poll_until(*owned, [&] { return owned->state != LauncherUpdate::downloading; }));
        ASSERT_EQ(owned->state, LauncherUpdate::installing);
        owned.reset();
        EXPECT_TRUE(scratch_folders().empty());
    }

    write_file(install / "upgrade.ps1", reads_the_package_later());
    auto owned = std::make_unique<LauncherUpdate>(data.path(), install.path());
    ASSERT_TRUE(settled(*owned));
    owned->upgrade();
    // Also stops on failure, so that a hand-off that goes wrong is reported at once and not after
    // the full wait.
    ASSERT_TRUE(
        poll_until(*owned, [&] { return fs::exists(install / "started") || owned->state >= LauncherUpdate::failed; }));
    // The script has started but does not create "ready", so the update is still waiting for it
    // when the launcher closes.
    ASSERT_EQ(owned->state, LauncherUpdate::installing);
    const auto closing = SDL_GetTicks();
    owned.reset();
    EXPECT_LT(SDL_GetTicks() - closing, 2000u) << "the close waits for no script";
    EXPECT_EQ(scratch_folders().size(), 1u);
    // Nor does the clean-up of a launcher started meanwhile take it.
    setup::remove_abandoned_scratch(data.path());
    EXPECT_EQ(scratch_folders().size(), 1u);

    // The update is gone, so there is nothing to poll; the script works on by itself and the test
    // just watches for its file.
    const std::uint64_t end = SDL_GetTicks() + 15000;
    while (!fs::exists(install / "read-later") && SDL_GetTicks() < end) SDL_Delay(20);
    EXPECT_EQ(read_file(install / "read-later"), package_bytes) << "the script found no package";
}

// A launcher killed during the hand-off leaves its package folder only to a
// script that started. Killed right before the script starts, the folder
// goes at the next start (never while that launcher lives), and the hand-off
// run again to its end leaves its own folder alone; killed once the script
// runs, the folder stays through the next start and the script still reads
// the package.
TEST(HandOffKilled, LeavesThePackageFolderOnlyToAScriptThatStarted) {
    testing_support::TempDir dir;
    const fs::path data = dir / "data";
    const fs::path install = dir / "install";
    fs::create_directories(data);
    write_file(dir / "package", package_bytes);
    write_file(install / "upgrade.ps1", reads_the_package_later());
    // Lists everything in the data folder, without a prefix filter, so any leftover at all breaks
    // the comparisons below.
    const auto folders = [&] {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(data)) found.push_back(entry.path().filename().string());
        return found;
    };

    {
        // The launcher's part runs in a child process, because it has to be killed without its
        // destructors running. Once ready, the child names the scratch folder it made.
        testing_support::ScratchChild launcher("update-unstarted", data, dir / "unstarted.txt");
        const std::vector<std::string> named = launcher.wait_ready();
        ASSERT_EQ(named.size(), 1u);
        ASSERT_TRUE(fs::exists(data / named[0] / "package.exe"));
        setup::remove_abandoned_scratch(data);
        EXPECT_EQ(folders(), named) << "a live hand-off's folder was taken";
        // The kill has to succeed before the next clean-up: while the child lives, its folder
        // counts as in use and stays.
        ASSERT_TRUE(launcher.kill());
    }
    setup::remove_abandoned_scratch(data);
    EXPECT_EQ(folders(), std::vector<std::string>{}) << "a folder kept for a script that never started";
    EXPECT_FALSE(fs::exists(install / "started"));

#ifdef _WIN32
    // Replaces the script that reads later with the repository's one, which reports ready and
    // carries the installation through.
    fs::copy_file(fs::path(VOSCA_SOURCE_DIR) / "tools/update/upgrade_windows.ps1", install / "upgrade.ps1",
                  fs::copy_options::overwrite_existing);
#else
    fs::copy_file(fs::path(VOSCA_SOURCE_DIR) / "tools/update/upgrade.ps1", install / "upgrade.ps1",
                  fs::copy_options::overwrite_existing);
#endif
    {
        // The name is fixed here so that the listing can be compared exactly. The block ends the
        // folder object before the clean-up runs, which leaves keep() as the reason the folder is
        // still there.
        setup::ScratchFolder again(data, [] { return std::string("launcher-update-2"); });
        write_file(again.path() / package_file, package_bytes);
        setup::install_update({"0.5.0", package_file, package_sha, package_bytes.size()}, again.path(), install);
        again.keep();  // as the update does once the script is ready
    }
    EXPECT_EQ(read_file(install / "installed-version"), "0.5.0\n");
    setup::remove_abandoned_scratch(data);
    EXPECT_EQ(folders(), std::vector<std::string>{"launcher-update-2"});

    // Back to the script that waits a second before it reads, so the kill and the next clean-up
    // can both come before the package is needed.
    write_file(install / "upgrade.ps1", reads_the_package_later());
    std::vector<std::string> marked;
    {
        testing_support::ScratchChild launcher("update-marked", data, dir / "marked.txt");
        marked = launcher.wait_ready();
        ASSERT_EQ(marked.size(), 1u);
        ASSERT_TRUE(launcher.kill());
    }
    // The launcher is dead, as in the first part, but this time its script had started, so the
    // same clean-up has to leave the folder.
    setup::remove_abandoned_scratch(data);
    EXPECT_TRUE(fs::exists(data / marked[0] / "package.exe"));
    const std::uint64_t end = SDL_GetTicks() + 15000;
    while (!fs::exists(install / "read-later") && SDL_GetTicks() < end) SDL_Delay(20);
    EXPECT_EQ(read_file(install / "read-later"), package_bytes) << "the script found no package";
}

TEST_F(LauncherUpdateTest, AnInstallStateWithoutItsTaskFailsPlainly) {
    // With this version no check starts, so the state set by hand below is the one poll sees.
    // There is no hand-off behind it, and poll has to fail rather than wait for a result that
    // cannot come.
    write_file(install / "VERSION", "0.4.59\n");
    LauncherUpdate update(data.path(), install.path());
    update.state = LauncherUpdate::installing;
    update.poll(SDL_GetTicks());
    EXPECT_EQ(update.state, LauncherUpdate::failed);
    EXPECT_EQ(update.message, "The update could not be installed. Try again.");
}

// The hand-off alone, with scripts that behave in each way the contract allows.
class InstallHandOff : public testing::Test {
protected:
    // The script goes into the install folder; the hand-off copies it to the scratch folder and
    // runs it from there.
    void script(const std::string& body) { write_file(root / "upgrade.ps1", body); }
    // Calls install_update directly, without the state machine, and writes the package anew
    // because a case may have emptied the scratch folder. The limit is in milliseconds; without a
    // stop flag just the script or the limit ends the wait.
    void run(std::uint64_t limit = 20000, std::shared_ptr<std::atomic<bool>> stop = nullptr) {
        setup::ReleasePackage package{"0.5.0", package_file, package_sha, package_bytes.size()};
        write_file(scratch / package_file, package_bytes);
        setup::install_update(package, scratch, root, std::move(stop), limit);
    }
    // Turns the outcome into text that a table can hold: the exception's message, or "returned"
    // when the hand-off succeeded.
    std::string failure(std::uint64_t limit = 20000) {
        try {
            run(limit);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "returned";
    }

    // Has to stay above root and scratch: members are initialized in the order they are declared,
    // and both build their paths from this one.
    testing_support::TempDir dir;
    fs::path root = [this] {
        fs::create_directories(dir / "install caf\xC3\xA9");
        return dir / "install caf\xC3\xA9";
    }();
    // The script's path reaches the interpreter with non-ASCII characters too.
    fs::path scratch = [this] {
        // The literal is split after \xBD because a hex escape takes in every hex digit that
        // follows, and the "a" of "al" is one.
        fs::create_directories(dir /
                               "scratch \xC5\xBD"
                               "al\xE2\x82\xAC");
        return dir /
               "scratch \xC5\xBD"
               "al\xE2\x82\xAC";
    }();
};

TEST_F(InstallHandOff, ReadyHandsOverWithTheArgumentsInOrder) {
    // The arguments and the launcher's state are written before "ready", so both files are
    // complete when the hand-off returns. The script then sleeps for another second, which shows
    // that "ready" ends the wait and not the script's exit.
    script(Script()
               .record_arguments("args")
               .wait_for_launcher(300, "launcher")
               .create("ready", "")
               .sleep(1000)
               .exit(0)
               .text());
    EXPECT_EQ(failure(), "returned");
    std::string expected = utf8(root) + "\n" + utf8(scratch / package_file) + "\n" + package_sha + "\n0.4.58\n0.5.0\n" +
                           std::to_string(setup::own_process_id()) + "\n";
#ifdef _WIN32
    expected = "-NoLogo\n-NoProfile\n-NonInteractive\n-ExecutionPolicy\nRemoteSigned\n-File\n" +
               utf8(scratch / "upgrade.ps1") + "\n" + expected;
#endif
    EXPECT_EQ(read_file(scratch / "args"), expected);
    EXPECT_EQ(read_file(scratch / "upgrade.ps1"), read_file(root / "upgrade.ps1"));
    // The last argument names this process, which the script can wait for:
    // it was still running when the script looked.
    EXPECT_EQ(read_file(scratch / "launcher"), "running\n");
}

TEST_F(InstallHandOff, AScriptThatEndsGivesItsReason) {
    struct Case {
        std::string body;
        std::string message;
    };
    // The reason is the first line of error.txt, without a byte order mark or carriage return.
    // When that line is empty or the file is absent, the general sentence takes its place, and
    // "ready" counts as success even with exit code 1. A POSIX shell keeps the low 8 bits of an
    // exit code, so 259 arrives as 3 and 70000 as 112, both still failures.
    const Case cases[] = {
        {Script().create("error.txt", "Disk full.\nsecond line\n").exit(1).text(), "Disk full."},
        {Script().create("error.txt", "\xEF\xBB\xBFPackage refused.\r\n").exit(1).text(), "Package refused."},
        {Script().exit(3).text(), "Could not start the Windows upgrade helper."},
        // Windows' exit codes are 32 bits wide; 259 is the code the system
        // reports for a process that still runs.
        {Script().exit(259).text(), "Could not start the Windows upgrade helper."},
        {Script().exit(70000).text(), "Could not start the Windows upgrade helper."},
        {Script().create("error.txt", "\nlater line\n").exit(1).text(), "Could not start the Windows upgrade helper."},
        {Script().create("ready", "").exit(1).text(), "returned"},
    };
    for (const auto& c : cases) {
        // A file left from the case before would decide this one: the old "Disk full." would be
        // reported for the script that just exits with 3.
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        script(c.body);
        EXPECT_EQ(failure(), c.message) << c.body;
    }
}

TEST_F(InstallHandOff, AMissingScriptFailsBeforeAnythingStarts) {
    const std::string message = failure();
    // The wording is left open; the hand-off just has to fail with some message, and before it
    // puts a script into the scratch folder.
    EXPECT_NE(message, "returned");
    EXPECT_FALSE(message.empty());
    EXPECT_FALSE(fs::exists(scratch / "upgrade.ps1"));
}

TEST_F(InstallHandOff, AHungScriptIsGivenUpAfterTheLimitOrWhenStopped) {
    script(Script().sleep(5000).text());
    const auto start = SDL_GetTicks();
    EXPECT_THROW(run(400), setup::HandOffTimedOut);
    // The script sleeps for 5 seconds, so a shorter time proves that the limit ended the wait.
    EXPECT_LT(SDL_GetTicks() - start, 5000u);

    // Takes away the copy the first hand-off made, so the second one starts without it.
    fs::remove(scratch / "upgrade.ps1");
    // The flag is set before the call and the limit is a full minute, so an end within two seconds
    // can come only from the flag. Both ways of giving up throw the same type.
    auto stop = std::make_shared<std::atomic<bool>>(true);
    const auto again = SDL_GetTicks();
    EXPECT_THROW(run(60000, stop), setup::HandOffTimedOut);
    EXPECT_LT(SDL_GetTicks() - again, 2000u);
}

}  // namespace
