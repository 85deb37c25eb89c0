// The pilot's device client against the stand-in service: the device grant,
// creation with its state in "pilot.ini", link checks and renames.
#include "online/pilot_device.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/preferences.h"
#include "base/process.h"
#include "base/scratch.h"
#include "base/utf8_text.h"
#include "online/transfer.h"
#include "support/curl_stand_in.h"
#include "support/online_standin.h"
#include "support/scratch_child.h"
#include "support/temp_dir.h"
#include "tables/test/online_seams.h"

namespace {

namespace fs = std::filesystem;
using testing_support::OnlineStandin;
using testing_support::Reply;

// 64 lower-case hex digits, the only form of token the client takes; the cases below change its
// length or the case of one digit.
const std::string token = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
// 32 lower-case hex digits. The same id in capitals is refused, both in replies and in the check
// for a local link.
const std::string pilot_id = "fedcba9876543210fedcba9876543210";
constexpr const char* start_path = "/api/pilot/device/start";
constexpr const char* create_path = "/api/pilot/device/create";
constexpr const char* status_path = "/api/pilot/device/status";
constexpr const char* rename_path = "/api/pilot/device/rename";
// The text shown when a device code does not have the right form.
constexpr const char* link_required = "A verified pilot on this device is needed to upload saved scores.";

// What a call threw: the kind and the text; "ok" and nothing when it returned.
struct Outcome {
    std::string kind;  // "ok", "create N", "rename N", "link", "retry", "final"
    std::string text;
};

// Turns a thrown error into plain data, so a table can state the kind and text expected of each
// reply. An exception of a type not listed passes through and fails the test.
Outcome outcome_of(const std::function<void()>& call) {
    try {
        call();
        return {"ok", ""};
    } catch (const setup::PilotCreateError& e) {
        // The number is the enumerator's value, so reordering the kinds of error changes what the
        // tables expect.
        return {"create " + std::to_string(e.kind), e.what()};
    } catch (const setup::PilotRenameError& e) {
        return {"rename " + std::to_string(e.kind), e.what()};
    } catch (const setup::LinkRequired& e) {
        return {"link", e.what()};
    } catch (const setup::RetryTransfer& e) {
        // Handlers are tried from top to bottom, so the general runtime_error stands last; placed
        // earlier it would also take any type derived from it.
        return {"retry", e.what()};
    } catch (const std::runtime_error& e) {
        return {"final", e.what()};
    }
}

// State lives in two places under the data folder. "pilot.ini" names the linked pilot in its
// "pilot" section and an unfinished creation in a section of its own; "pilot-devices" holds one
// folder for each device code, with the grant in a file named "authorization". The helpers write
// these directly, so a test can begin from a given state without asking the service.
class PilotDevice : public testing::Test {
protected:
    testing_support::TempDir dir;
    fs::path data = dir / "data";
    OnlineStandin service;

    void SetUp() override { fs::create_directories(data); }

    // Opens the file anew for each question, so the answer is what was really saved. A missing
    // file or key reads as empty.
    std::string creation(const char* key) const {
        return setup::Preferences(data / "pilot.ini").get(setup::native_pilot_section, key, "");
    }

    // Loads what is there before saving, so a "pilot" section written earlier stays beside the
    // creation. An empty attempted name means that no creation is waiting to be resolved.
    void store_creation(const std::string& code, const std::string& attempted) {
        setup::Preferences pilot(data / "pilot.ini");
        pilot.set(setup::native_pilot_section, "code", code);
        pilot.set(setup::native_pilot_section, "attempted_name", attempted);
        pilot.save();
    }

    // A device with its grant file on disk, as a device start leaves it.
    void hold_device(const std::string& code) {
        fs::create_directories(data / "pilot-devices" / code);
        testing_support::write_file(data / "pilot-devices" / code / "authorization",
                                    "Authorization: Bearer " + token + "\n");
    }

    // A full link: the grant on disk and a "pilot.ini" naming both the pilot and the device. A
    // rename needs all three to agree.
    void link_pilot(const std::string& code) {
        hold_device(code);
        setup::Preferences pilot(data / "pilot.ini");
        pilot.set("pilot", "id", pilot_id);
        pilot.set("pilot", "device", code);
        pilot.save();
    }
};

TEST_F(PilotDevice, DeviceStartWritesAnOwnerOnlyGrantThatCurlSendsFromItsFile) {
    // The reply is the code, one line feed and the token, with nothing behind the token.
    service.reply("POST", start_path, {.body = "ABCD2345\n" + token});
    const setup::PilotLink link = setup::start_pilot_device(data);
    EXPECT_EQ(link.device, "ABCD2345");
    // A device start gives only the code. No pilot belongs to it until a creation or a link check
    // says so.
    EXPECT_TRUE(link.id.empty() && link.name.empty() && !link.grant_missing);

    const fs::path grant = data / "pilot-devices" / "ABCD2345" / "authorization";
    EXPECT_EQ(testing_support::read_file(grant), "Authorization: Bearer " + token + "\n");
    // 22 characters of "Authorization: Bearer ", 64 of token and one line feed make 87, so on
    // Windows too no carriage return may creep in.
    EXPECT_EQ(fs::file_size(grant), 87u);
#ifndef _WIN32
    // Windows has no such bits: there the player's own profile folder keeps
    // others out.
    EXPECT_EQ(fs::status(grant).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // Both the common folder and the device's own are closed to other users, so the grant does not
    // rest on its file's permissions alone.
    EXPECT_EQ(fs::status(data / "pilot-devices").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(grant.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
#endif
    EXPECT_EQ(fs::directory_iterator(grant.parent_path())->path(), grant) << "no temporary file stays";
    EXPECT_TRUE(setup::has_local_pilot_link(data, pilot_id, "ABCD2345"));

    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method + " " + requests[0].target, std::string("POST ") + start_path);
    EXPECT_FALSE(requests[0].header("X-Vosca-Platform").empty());
    // The start sends no data at all; the platform travels in a header.
    EXPECT_TRUE(requests[0].body.empty());

    // The status request presents the grant, read by curl from the file.
    service.reply("POST", status_path, {.body = "pending"});
    setup::check_pilot_link(data, "ABCD2345");
    EXPECT_EQ(service.requests().back().header("Authorization"), "Bearer " + token);
}

// The code is judged before the token. A wrong code asks for a link, while a good code with a
// wrong token is an invalid reply. The token cases are a line feed at the end, 63 digits, a space
// in place of the line feed, and a capital last digit.
TEST_F(PilotDevice, ABadDeviceStartReplyWritesNoGrant) {
    const struct {
        std::string body;
        std::string kind;
        std::string text;
    } cases[] = {
        // The code becomes a folder name, so its form is judged first.
        {"ABCDO234\n" + token, "link", link_required},
        {"../x2345\n" + token, "link", link_required},
        {"ABC", "link", link_required},
        {"ABCD2345\n" + token + "\n", "final", "Invalid device link from the pilot service."},
        {"ABCD2345\n" + token.substr(1), "final", "Invalid device link from the pilot service."},
        {"ABCD2345 " + token, "final", "Invalid device link from the pilot service."},
        {"ABCD2345\n" + token.substr(0, 63) + "A", "final", "Invalid device link from the pilot service."},
    };
    for (const auto& c : cases) {
        service.clear_replies();
        service.reply("POST", start_path, {.body = c.body});
        const Outcome got = outcome_of([&] { setup::start_pilot_device(data); });
        EXPECT_EQ(got.kind, c.kind) << c.body;
        EXPECT_EQ(got.text, c.text) << c.body;
        // The folder must not appear either. Left behind, it would block a later start that is
        // given the same code.
        EXPECT_FALSE(fs::exists(data / "pilot-devices" / "ABCD2345")) << c.body;
    }
}

// Even an empty folder counts as taken, so a grant already stored under a code cannot be
// overwritten by a new one. The call fails and leaves the folder as it found it.
TEST_F(PilotDevice, AnExistingCodeFolderIsNeverReused) {
    fs::create_directories(data / "pilot-devices" / "ABCD2345");
    service.reply("POST", start_path, {.body = "ABCD2345\n" + token});
    const Outcome got = outcome_of([&] { setup::start_pilot_device(data); });
    EXPECT_EQ(got.kind, "final");
    EXPECT_EQ(got.text, "Please start a new device link.");
    EXPECT_TRUE(fs::is_empty(data / "pilot-devices" / "ABCD2345"));
}

// With nothing stored, one call makes two requests: the start, whose grant is saved first, and
// then the creation, which presents that grant.
TEST_F(PilotDevice, AFirstCreationStartsADeviceAndRemembersTheAttempt) {
    service.reply("POST", start_path, {.body = "ABCD2345\n" + token});
    service.reply("POST", create_path, {.body = pilot_id + "\nAce"});
    const setup::PilotLink link = setup::create_native_pilot(data, "Ace");
    EXPECT_EQ(link.device, "ABCD2345");
    EXPECT_EQ(link.id, pilot_id);
    EXPECT_EQ(link.name, "Ace");

    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].target, create_path);
    // Compared as a whole, so an extra field or space in the JSON would show.
    EXPECT_EQ(requests[1].body, "{\"name\":\"Ace\"}");
    EXPECT_EQ(requests[1].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[1].header("Authorization"), "Bearer " + token);

    // Confirmed, it stays pending until the pilot poll writes the pilot.
    EXPECT_EQ(creation("code"), "ABCD2345");
    EXPECT_EQ(creation("attempted_name"), "Ace");
    // The "pilot" section stays empty although the service has confirmed: the creation only
    // returns the link and does not write it there.
    EXPECT_TRUE(setup::Preferences(data / "pilot.ini").get("pilot", "id", "").empty());
}

// The stored state depends on what the service is known to have done. A reserved name was surely
// not created, so the attempt is cleared and the device kept for another name. When the outcome is
// unclear, both stay, so that the same name can be retried. An expired grant clears both, as no
// retry could use it.
TEST_F(PilotDevice, EachCreateAnswerLeavesTheStateTheTableGives) {
    constexpr const char* unavailable = "In-launcher pilot creation is not available yet. Sharing is still off.";
    constexpr const char* unconfirmed = "Could not confirm pilot creation. Retry the same name when online.";
    const struct {
        const char* what;
        // Matters for 404: on a first try nothing can have been created and both values are
        // cleared, but on a retry the earlier request may have succeeded, so they stay.
        bool retry;  // "attempted_name" already held the name when the call began
        Reply reply;
        std::string kind;
        std::string text;
        std::string code_after;
        std::string attempted_after;
    } cases[] = {
        {"reserved",
         false,
         {.status = 409, .body = "That name is reserved. Pick another."},
         "create 0",
         "That name is taken. Choose another name.",
         "ABCD2345",
         ""},
        {"other 409", false, {.status = 409, .body = "Conflict"}, "create 5", unconfirmed, "ABCD2345", "Ace"},
        {"404 first", false, {.status = 404}, "create 2", unavailable, "", ""},
        {"404 retry", true, {.status = 404}, "create 2", unavailable, "ABCD2345", "Ace"},
        {"503 first",
         false,
         {.status = 503, .body = "Creating a pilot in this launcher is not available here."},
         "create 2",
         unavailable,
         "",
         ""},
        {"other 503", false, {.status = 503, .body = "busy"}, "create 5", unconfirmed, "ABCD2345", "Ace"},
        {"401", true, {.status = 401}, "create 3", "The device grant expired. Try creating the pilot again.", "", ""},
        {"429",
         false,
         {.status = 429},
         "create 4",
         "Too many new pilots right now. Retry when online.",
         "ABCD2345",
         "Ace"},
        {"case differs",
         false,
         {.body = pilot_id + "\nACE"},
         "create 5",
         "Could not verify the new pilot. Retry the same name.",
         "ABCD2345",
         "Ace"},
        {"name and LF",
         false,
         {.body = pilot_id + "\nAce\n"},
         "create 5",
         "Could not verify the new pilot. Retry the same name.",
         "ABCD2345",
         "Ace"},
        {"capital id",
         false,
         {.body = "FEDCBA9876543210FEDCBA9876543210\nAce"},
         "create 5",
         "Could not verify the new pilot. Retry the same name.",
         "ABCD2345",
         "Ace"},
        {"201", false, {.status = 201, .body = pilot_id + "\nAce"}, "create 5", unconfirmed, "ABCD2345", "Ace"},
        {"cut short",
         false,
         {.fill = 100, .close_after = 10},
         "create 1",
         "Could not connect. Check your connection and retry the same name.",
         "ABCD2345",
         "Ace"},
        {"confirmed", true, {.body = pilot_id + "\nAce"}, "ok", "", "ABCD2345", "Ace"},
    };
    // One grant serves the whole table, which works only because no answer, not even 401, removes
    // it.
    hold_device("ABCD2345");
    for (const auto& c : cases) {
        // Written anew for each row, since the row before may have cleared the code or left an
        // attempt behind.
        store_creation("ABCD2345", c.retry ? "Ace" : "");
        service.clear_replies();
        service.reply("POST", create_path, c.reply);
        const auto before = service.requests().size();
        const Outcome got = outcome_of([&] { setup::create_native_pilot(data, "Ace"); });
        EXPECT_EQ(got.kind, c.kind) << c.what;
        EXPECT_EQ(got.text, c.text) << c.what;
        EXPECT_EQ(creation("code"), c.code_after) << c.what;
        EXPECT_EQ(creation("attempted_name"), c.attempted_after) << c.what;
        // The stored code and its grant are used again, so a start request here would mean the
        // device was thrown away.
        EXPECT_EQ(service.requests().size(), before + 1) << c.what << ": one create request, no device start";
        EXPECT_TRUE(fs::exists(data / "pilot-devices" / "ABCD2345" / "authorization")) << "a grant is never removed";
    }
}

// Each of these refusals happens before any request, and none may alter "pilot.ini": a changed
// attempt would lose the name that still has to be resolved.
TEST_F(PilotDevice, CreationPreChecksAskNothing) {
    const struct {
        const char* what;
        std::function<void()> set_up;
        std::string name;
        std::string text;
    } cases[] = {
        {"invalid name", [] {}, " Ace", "Enter a valid pilot name first."},
        {"linked", [&] { link_pilot("ABCD2345"); }, "Ace", "An existing pilot is already attached to this profile."},
        {"other attempt", [&] { store_creation("ABCD2345", "Bee"); }, "Ace",
         "Retry the same name to resolve the previous pilot creation."},
    };
    for (const auto& c : cases) {
        // Each row starts without the file, so a link or attempt from the row before cannot cause
        // the refusal.
        fs::remove(data / "pilot.ini");
        c.set_up();
        const auto contents = [&] {
            // "(none)" tells a missing file from an empty one, so a check that merely creates the
            // file is noticed as well.
            return fs::exists(data / "pilot.ini") ? testing_support::read_file(data / "pilot.ini") : "(none)";
        };
        const std::string before = contents();
        const Outcome got = outcome_of([&] { setup::create_native_pilot(data, c.name); });
        EXPECT_EQ(got.kind, "final") << c.what;
        EXPECT_EQ(got.text, c.text) << c.what;
        EXPECT_EQ(contents(), before) << c.what;
    }
    EXPECT_TRUE(service.targets().empty());

    // The pending name itself is sent again under the stored code.
    service.reply("POST", create_path, {.status = 429});
    // Relies on the last row having left "Bee" stored with its code and on the grant of the row
    // before it. The same name passes the check and goes straight to the creation.
    EXPECT_EQ(outcome_of([&] { setup::create_native_pilot(data, "Bee"); }).kind, "create 4");
    EXPECT_EQ(service.targets(), std::vector<std::string>{std::string("POST ") + create_path});
}

TEST_F(PilotDevice, ALostGrantClearsTheCreationAndTheNextOneStartsANewDevice) {
    // Stores the code without a grant file, so the creation cannot be continued.
    store_creation("ABCD2345", "Ace");
    const Outcome got = outcome_of([&] { setup::create_native_pilot(data, "Ace"); });
    EXPECT_EQ(got.text, "Start a new pilot creation. The previous device grant is unavailable.");
    EXPECT_EQ(creation("code"), "");
    EXPECT_EQ(creation("attempted_name"), "");
    // The missing file is noticed locally, so the service is not asked.
    EXPECT_TRUE(service.targets().empty());

    service.reply("POST", start_path, {.body = "WXYZ6789\n" + token});
    service.reply("POST", create_path, {.body = pilot_id + "\nBee"});
    // Another name is accepted now because the attempt for "Ace" was cleared, and the new code
    // comes from a fresh start.
    EXPECT_EQ(setup::create_native_pilot(data, "Bee").device, "WXYZ6789");
    EXPECT_EQ(service.targets(),
              (std::vector<std::string>{std::string("POST ") + start_path, std::string("POST ") + create_path}));
}

TEST_F(PilotDevice, AFailedDeviceStartLeavesPilotIniUntouched) {
    service.reply("POST", start_path, {.status = 503});
    Outcome got = outcome_of([&] { setup::create_native_pilot(data, "Ace"); });
    EXPECT_EQ(got.kind, "create 1");
    EXPECT_EQ(got.text, "Could not connect. Check your connection and try again.");
    // The creation is recorded only after the device start has succeeded, so a failed start leaves
    // nothing to retry or clear up.
    EXPECT_FALSE(fs::exists(data / "pilot.ini"));

    // A malformed code is a refused link, turned into the same connection error.
    service.clear_replies();
    service.reply("POST", start_path, {.body = "ABCDO234\n" + token});
    got = outcome_of([&] { setup::create_native_pilot(data, "Ace"); });
    EXPECT_EQ(got.kind, "create 1");
    EXPECT_FALSE(fs::exists(data / "pilot.ini"));

    // Any other failure passes on as it is.
    service.clear_replies();
    // The code is good but the token is missing, which is neither a refused link nor a connection
    // problem, so its own text reaches the caller.
    service.reply("POST", start_path, {.body = "ABCD2345\n"});
    got = outcome_of([&] { setup::create_native_pilot(data, "Ace"); });
    EXPECT_EQ(got.text, "Invalid device link from the pilot service.");
    EXPECT_FALSE(fs::exists(data / "pilot.ini"));
}

// Three answers are not errors: a pilot with its name, "pending" for a device nobody has linked
// yet, and 401, which comes back as a missing grant. The forms are exact, so a single line feed
// too many makes the first two invalid.
TEST_F(PilotDevice, LinkCheckAnswers) {
    const struct {
        Reply reply;
        std::string kind;
        std::string text;
        std::string id;
        std::string name;
        bool grant_missing;
    } cases[] = {
        {{.body = pilot_id + "\nAce Pilot"}, "ok", "", pilot_id, "Ace Pilot", false},
        {{.body = "pending"}, "ok", "", "", "", false},
        {{.body = "pending\n"}, "final", "Invalid linked pilot.", "", "", false},
        {{.body = pilot_id + "\nAce\n"}, "final", "Invalid linked pilot.", "", "", false},
        {{.body = pilot_id + "\n"}, "final", "Invalid linked pilot.", "", "", false},
        {{.body = pilot_id.substr(1) + "\nAce"}, "final", "Invalid linked pilot.", "", "", false},
        {{.status = 401}, "ok", "", "", "", true},
        {{.status = 503}, "retry", "Replay service temporarily unavailable.", "", "", false},
    };
    // The check needs a grant to send. The table shares this one, as a 401 only reports it missing
    // and leaves the file.
    hold_device("ABCD2345");
    for (const auto& c : cases) {
        service.clear_replies();
        service.reply("POST", status_path, c.reply);
        setup::PilotLink link;
        const Outcome got = outcome_of([&] { link = setup::check_pilot_link(data, "ABCD2345"); });
        EXPECT_EQ(got.kind, c.kind) << c.reply.body;
        EXPECT_EQ(got.text, c.text) << c.reply.body;
        // After an exception the link still holds its defaults, so there is nothing to compare.
        if (got.kind != "ok") continue;
        EXPECT_EQ(link.device, "ABCD2345");
        EXPECT_EQ(link.id, c.id);
        EXPECT_EQ(link.name, c.name);
        EXPECT_EQ(link.grant_missing, c.grant_missing);
    }
    const auto before = service.requests().size();
    // No grant file: missing, without asking. A malformed code: refused.
    EXPECT_TRUE(setup::check_pilot_link(data, "WXYZ6789").grant_missing);
    EXPECT_EQ(outcome_of([&] { setup::check_pilot_link(data, "abcd2345"); }).kind, "link");
    // Covers both calls above: neither the missing grant nor the malformed code led to a request.
    EXPECT_EQ(service.requests().size(), before);
}

// A rename counts as done only when a 200 repeats the id and the new name exactly: "bee" for
// "Bee", a line feed at the end or a 201 all leave it unconfirmed. The other statuses fall into
// groups: 401 and 403 refuse the device, 404, 410 and 503 mean the service does not offer it, 409
// a taken name and 400 an invalid one.
TEST_F(PilotDevice, RenameAnswers) {
    const std::string not_verified = "This device could not verify the existing pilot.";
    const std::string unavailable = "Changing a pilot name is not available yet.";
    const std::string invalid = "Enter a valid new pilot name.";
    const std::string unconfirmed = "Could not verify the name change. Retry the same name.";
    const struct {
        Reply reply;
        std::string kind;
        std::string text;
    } cases[] = {
        {{.body = pilot_id + "\nBee"}, "ok", ""},
        {{.body = pilot_id + "\nbee"}, "rename 5", unconfirmed},
        {{.body = pilot_id + "\nBee\n"}, "rename 5", unconfirmed},
        {{.status = 201, .body = pilot_id + "\nBee"}, "rename 5", unconfirmed},
        {{.status = 401}, "rename 3", not_verified},
        {{.status = 403}, "rename 3", not_verified},
        {{.status = 409}, "rename 0", "That name is taken. Choose another name."},
        {{.status = 400}, "rename 4", invalid},
        {{.status = 404}, "rename 2", unavailable},
        {{.status = 410}, "rename 2", unavailable},
        {{.status = 503}, "rename 2", unavailable},
        {{.fill = 100, .close_after = 10},
         "rename 1",
         "Could not confirm the change. Check your connection and retry the same name."},
    };
    // Linked once for all rows: a rename, successful or not, must leave the id and device that the
    // next row checks against.
    link_pilot("ABCD2345");
    for (const auto& c : cases) {
        service.clear_replies();
        service.reply("POST", rename_path, c.reply);
        setup::PilotLink link;
        const Outcome got = outcome_of([&] { link = setup::rename_native_pilot(data, pilot_id, "ABCD2345", "Bee"); });
        EXPECT_EQ(got.kind, c.kind) << c.reply.status << " " << c.reply.body;
        EXPECT_EQ(got.text, c.text) << c.reply.status << " " << c.reply.body;
        if (got.kind == "ok") {
            EXPECT_EQ(link.id, pilot_id);
            EXPECT_EQ(link.device, "ABCD2345");
            EXPECT_EQ(link.name, "Bee");
        }
    }
    // All rows send the same request, so the first one stands for them.
    const auto request = service.requests().front();
    EXPECT_EQ(request.body, "{\"id\":\"" + pilot_id + "\",\"name\":\"Bee\"}");
    EXPECT_EQ(request.header("Authorization"), "Bearer " + token);
    EXPECT_EQ(request.header("Content-Type"), "application/json");
}

TEST_F(PilotDevice, ARenameForAnotherPilotOrDeviceAsksNothing) {
    link_pilot("ABCD2345");
    // This device has a grant of its own, so the refusal below comes from "pilot.ini" naming
    // another one, not from a missing file.
    hold_device("WXYZ6789");
    const struct {
        std::string id;
        std::string device;
        std::string name;
        std::string kind;
    } cases[] = {
        {"00000000000000000000000000000000", "ABCD2345", "Bee", "rename 3"},
        {pilot_id, "WXYZ6789", "Bee", "rename 3"},
        {pilot_id, "ABCD2345", "Bee ", "rename 4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outcome_of([&] { setup::rename_native_pilot(data, c.id, c.device, c.name); }).kind, c.kind);
    }
    // The ids match again, but without the grant file there is nothing to present, so the device
    // counts as not verified.
    fs::remove(data / "pilot-devices" / "ABCD2345" / "authorization");
    EXPECT_EQ(outcome_of([&] { setup::rename_native_pilot(data, pilot_id, "ABCD2345", "Bee"); }).kind, "rename 3");
    EXPECT_TRUE(service.requests().empty());
}

// A grant stored by a launcher cut off before "pilot.ini" recorded its code
// is never used again: the start removes it, and only it.
TEST_F(PilotDevice, TheStartRemovesDeviceFoldersThatPilotIniDoesNotName) {
    // Of the devices set up here, "ABCD2345" is named by the linked pilot and "EFGH6789" by an
    // unfinished creation. Both sections must protect their folder.
    link_pilot("ABCD2345");
    hold_device("EFGH6789");
    store_creation("EFGH6789", "Ace");
    hold_device("JKLM2345");  // no pilot.ini names it
    // What an interrupted safe write of the grant leaves behind. It must go, even from a folder
    // that stays.
    testing_support::write_file(data / "pilot-devices" / "ABCD2345" / "authorization.5.new", "Authorization: B");
    // The name is no device code, so the clean-up has to leave this folder alone.
    testing_support::write_file(data / "pilot-devices" / "notes" / "mine.txt", "not a device");
    // A device start running in another launcher holds its new folder until
    // its pilot.ini names the code. Locks belong to the open file, so one
    // held here is refused to the clean-up as another process's would be.
    hold_device("NPQR2345");
    setup::ScratchLock starting = setup::claim_scratch_folder(data / "pilot-devices" / "NPQR2345");
    ASSERT_TRUE(starting);

    const auto devices = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(data / "pilot-devices")) {
            // The claim keeps its lock file in the held folder. It is left out, so the lists show
            // only grants and leftovers.
            if (entry.path().filename() != ".lock") {
                names.push_back(fs::relative(entry.path(), data / "pilot-devices").generic_string());
            }
        }
        // Directories are listed in no fixed order, so the names are sorted before being compared.
        std::sort(names.begin(), names.end());
        return names;
    };
    // Both steps in the order used throughout these tests: leftover temporary and lock files
    // first, then the device folders. A lock file no one holds is thus out of the way when the
    // second step looks.
    const auto start = [&] {
        setup::remove_abandoned_scratch(data);
        setup::remove_unlinked_pilot_devices(data);
    };
    start();
    EXPECT_EQ(devices(),
              (std::vector<std::string>{"ABCD2345", "ABCD2345/authorization", "EFGH6789", "EFGH6789/authorization",
                                        "NPQR2345", "NPQR2345/authorization", "notes", "notes/mine.txt"}));

    // Once its owner let go unrecorded, the held one goes too.
    starting.release();
    start();
    EXPECT_FALSE(fs::exists(data / "pilot-devices" / "NPQR2345"));
    EXPECT_TRUE(setup::has_local_pilot_link(data, pilot_id, "ABCD2345"));

    // A pilot.ini that cannot be read names nothing for sure: all stay.
    fs::rename(data / "pilot.ini", dir / "pilot.ini");
    fs::create_directories(data / "pilot.ini" / "in the way");
    start();
    EXPECT_TRUE(fs::exists(data / "pilot-devices" / "ABCD2345" / "authorization"));
    EXPECT_TRUE(fs::exists(data / "pilot-devices" / "EFGH6789" / "authorization"));
}

// Only a pilot.ini that was read and names another device is sure proof
// that a grant is a leftover: the store's header rule does not see past a
// byte-order mark, so such a file names nothing, and neither does one that is
// missing, empty or cannot be read. The grant cannot be fetched again.
TEST_F(PilotDevice, TheStartRemovesAGrantOnlyWhenPilotIniNamesAnotherDevice) {
    const std::string mark = "\xEF\xBB\xBF";
    const std::string linked = "[pilot]\nid = " + pilot_id + "\ndevice = ABCD2345\ndevice_owned = true\n";
    std::string crlf;
    // Gives every line feed a carriage return in front, for the form a Windows editor would save.
    for (const char c : linked) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string other = "[pilot]\nid = " + pilot_id + "\ndevice = EFGH6789\ndevice_owned = true\n";
    const struct {
        const char* form;
        std::function<void(const fs::path& file)> write;
        bool kept;
    } cases[] = {
        {"mark and CR LF", [&](const fs::path& f) { testing_support::write_file(f, mark + crlf); }, true},
        {"mark and LF", [&](const fs::path& f) { testing_support::write_file(f, mark + linked); }, true},
        {"absent", [](const fs::path&) {}, true},
        {"empty", [](const fs::path& f) { testing_support::write_file(f, ""); }, true},
        {"a folder", [](const fs::path& f) { fs::create_directories(f / "in the way"); }, true},
        // Past the settings' limit the store reads nothing of it.
        {"unreadable",
         [&](const fs::path& f) {
             // The text in front names another device, so reading even that much would remove the
             // grant. Padding it past the limit shows that a file too long to read counts as no
             // proof.
             testing_support::write_file(f, other + std::string(setup::settings_file_limit, ';'));
         },
         true},
        {"a damaged device", [&](const fs::path& f) { testing_support::write_file(f, "[pilot]\ndevice = EFGH67\n"); },
         true},
        {"names this device", [&](const fs::path& f) { testing_support::write_file(f, crlf); }, true},
        {"an unfinished creation names it",
         [&](const fs::path& f) {
             testing_support::write_file(f, "[native_pilot_creation]\ncode = ABCD2345\nattempted_name = Ace\n");
         },
         true},
        {"names another device", [&](const fs::path& f) { testing_support::write_file(f, other); }, false},
        {"an unfinished creation names another",
         [&](const fs::path& f) {
             testing_support::write_file(f, "[native_pilot_creation]\ncode = EFGH6789\nattempted_name = Ace\n");
         },
         false},
    };
    for (const auto& c : cases) {
        // Each form starts from an empty data folder with a fresh grant, since a row that removes
        // it would otherwise decide the next one.
        fs::remove_all(data);
        fs::create_directories(data);
        hold_device("ABCD2345");
        c.write(data / "pilot.ini");
        setup::remove_abandoned_scratch(data);
        setup::remove_unlinked_pilot_devices(data);
        EXPECT_EQ(fs::exists(data / "pilot-devices" / "ABCD2345" / "authorization"), c.kept) << c.form;
        if (!c.kept) {
            // The folder has to go with the grant, or its code would count as taken at a later
            // device start.
            EXPECT_FALSE(fs::exists(data / "pilot-devices" / "ABCD2345")) << c.form;
        }
    }
}

// A device folder goes only when all of it is the launcher's own: the grant,
// its safe write's temporary file and a hold's lock file. Anything else in
// it is the player's, and keeps the folder and everything in it.
TEST_F(PilotDevice, TheStartKeepsADeviceFolderHoldingAnythingButTheLaunchersOwn) {
    const struct {
        const char* form;
        std::vector<std::string> beside;  // files beside the grant
        bool kept;
    } cases[] = {
        {"a note", {"notes.txt"}, true},
        {"a folder", {"photos/a.png"}, true},
        {"a note named like a safe write", {"notes.1.new"}, true},
        {"a note and a hold's lock file", {"notes.txt", ".lock"}, true},
        {"the grant's temporary file and a killed hold's lock file", {"authorization.5.new", ".lock"}, false},
    };
    const fs::path device = data / "pilot-devices" / "ABCD2345";
    for (const auto& c : cases) {
        fs::remove_all(data);
        fs::create_directories(data);
        // Names another device in every row, so "ABCD2345" is a leftover each time and only the
        // files beside the grant decide whether it stays.
        testing_support::write_file(data / "pilot.ini", "[pilot]\nid = " + pilot_id + "\ndevice = EFGH6789\n");
        hold_device("ABCD2345");
        for (const std::string& name : c.beside) testing_support::write_file(device / name, "x");

        setup::remove_abandoned_scratch(data);
        setup::remove_unlinked_pilot_devices(data);

        EXPECT_EQ(fs::exists(device), c.kept) << c.form;
        // The rows below compare what is left in a kept folder. One that is gone has been judged
        // already, and going through it would throw.
        if (!c.kept || !fs::exists(device)) continue;
        std::vector<std::string> left;
        for (const auto& entry : fs::recursive_directory_iterator(device)) {
            left.push_back(fs::relative(entry.path(), device).generic_string());
        }
        std::sort(left.begin(), left.end());
        // Builds the listing of an untouched folder. The iterator reports folders as entries of
        // their own, so "photos/a.png" adds both itself and "photos".
        std::vector<std::string> expected = {"authorization"};
        for (const std::string& name : c.beside) {
            if (name == ".lock") continue;  // a killed hold's goes with the claim
            expected.push_back(name);
            if (name.find('/') != std::string::npos) expected.push_back(fs::path(name).parent_path().generic_string());
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(left, expected) << c.form;
    }
}

// A creation killed while it waits for the service holds its device folder
// through a lock file there: the next start takes the lock file away once
// nobody holds it, and the retried creation leaves the grant alone.
TEST_F(PilotDevice, ACreationKilledDuringItsRequestLeavesOnlyTheGrantOnceRetried) {
    service.reply("POST", start_path, {.body = "ABCD2345\n" + token});
    // The first creation is answered only after 15 seconds, which leaves time to kill the child
    // while it waits. With one use allowed, the retry gets the quick reply after it.
    service.reply("POST", create_path, {.body = pilot_id + "\nAce", .delay_ms = 15000, .times = 1});
    service.reply("POST", create_path, {.body = pilot_id + "\nAce"});
    const fs::path device = data / "pilot-devices" / "ABCD2345";
    {
        // The child reads the service's address at its start.
        SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "VOSCA_TEST_SERVICE", service.address().c_str(), true);
        testing_support::ScratchChild creator("pilot", data, dir / "pilot.txt");
        // The child took its copy of the environment when it started, so the variable can go at
        // once and does not reach later programs.
        SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), "VOSCA_TEST_SERVICE");
        const auto asked = [&] {
            const auto targets = service.targets();
            return std::find(targets.begin(), targets.end(), std::string("POST ") + create_path) != targets.end();
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Killed before this request was logged, the child might not yet have saved its code, and
        // the test would be about another moment.
        while (!asked() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(asked()) << "the creation never reached its request";
        ASSERT_TRUE(creator.kill());
    }
    // The code is on disk before the creation is answered. Without that a killed creation could
    // not find its device again.
    ASSERT_EQ(creation("code"), "ABCD2345");
    // A killed process cleans up nothing, so the lock file remains, although the system has
    // released the lock itself.
    ASSERT_TRUE(fs::exists(device / ".lock"));

    setup::remove_abandoned_scratch(data);
    setup::remove_unlinked_pilot_devices(data);
    setup::PilotLink link;
    // The same name with the stored code continues the old creation. No second device is started,
    // which the listing below confirms with its single folder.
    ASSERT_EQ(outcome_of([&] { link = setup::create_native_pilot(data, "Ace"); }).kind, "ok");
    EXPECT_EQ(link.id, pilot_id);
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(data / "pilot-devices")) {
        left.push_back(fs::relative(entry.path(), data / "pilot-devices").generic_string());
    }
    // Needs no sorting: the iterator reports a folder before what is inside it, and there is only
    // one of each.
    EXPECT_EQ(left, (std::vector<std::string>{"ABCD2345", "ABCD2345/authorization"}));
}

TEST_F(PilotDevice, ACreationHoldsItsNewDeviceFolderOnlyUntilPilotIniNamesIt) {
    service.reply("POST", start_path, {.body = "ABCD2345\n" + token});
    // A status the client has no rule for, so the creation ends unconfirmed and its code stays
    // stored.
    service.reply("POST", create_path, {.status = 418, .body = "busy"});
    EXPECT_EQ(outcome_of([&] { setup::create_native_pilot(data, "Ace"); }).kind, "create 5");
    EXPECT_EQ(creation("code"), "ABCD2345");
    // Nothing but the grant stays in it, and the start keeps it.
    EXPECT_EQ(fs::directory_iterator(data / "pilot-devices" / "ABCD2345")->path().filename(), "authorization");
    // From here on the code in "pilot.ini" protects the folder, no longer the hold.
    setup::remove_unlinked_pilot_devices(data);
    EXPECT_TRUE(fs::exists(data / "pilot-devices" / "ABCD2345" / "authorization"));
}

// The check is local and looks at forms and at the file's presence, not at its content: a grant
// holding only "x" passes. So true means that a link can be tried, not that the service will
// accept it.
TEST(PilotLocalLink, NeedsAPilotIdADeviceCodeAndAGrantFile) {
    testing_support::TempDir dir;
    fs::create_directories(dir / "pilot-devices" / "ABCD2345");
    testing_support::write_file(dir / "pilot-devices" / "ABCD2345" / "authorization", "x");
    fs::create_directories(dir / "pilot-devices" / "WXYZ6789" / "authorization");
    EXPECT_TRUE(setup::has_local_pilot_link(dir.path(), pilot_id, "ABCD2345"));
    EXPECT_FALSE(setup::has_local_pilot_link(dir.path(), "FEDCBA9876543210FEDCBA9876543210", "ABCD2345"));
    EXPECT_FALSE(setup::has_local_pilot_link(dir.path(), pilot_id, "WXYZ6789")) << "a folder, not a file";
    EXPECT_FALSE(setup::has_local_pilot_link(dir.path(), pilot_id, "ABCD1234")) << "1 is not in the alphabet";
    // Has the length of a code but would lead out of the devices folder, which the alphabet rule
    // prevents.
    EXPECT_FALSE(setup::has_local_pilot_link(dir.path(), pilot_id, "../ABCD2"));
    EXPECT_FALSE(setup::has_local_pilot_link(dir.path(), pilot_id, "MNPQ2345")) << "no grant";
}

// The token reaches the service only from the grant file: no argument curl
// is given holds it, and no error text does.
TEST_F(PilotDevice, TheTokenIsNeverOnACommandLine) {
    const fs::path arguments = dir / "arguments";
    setup::test_seams::use_curl_program(testing_support::curl_stand_in(
        dir.path(), {"append", setup::utf8(arguments), "forward", setup::system_curl()}));

    service.reply("POST", start_path, {.body = "ABCD2345\n" + token});
    // The error bodies repeat the token on purpose: a client that copied a reply into its error
    // text would give it away here.
    service.reply("POST", create_path, {.status = 409, .body = "Conflict " + token});
    service.reply("POST", status_path, {.body = pilot_id + "\nAce"});
    service.reply("POST", rename_path, {.status = 500, .body = token});
    std::vector<std::string> texts;
    texts.push_back(outcome_of([&] { setup::create_native_pilot(data, "Ace"); }).text);
    // The creation ended unconfirmed, so the pilot has to be linked by hand before the rename can
    // get as far as its request.
    link_pilot("ABCD2345");
    texts.push_back(outcome_of([&] { setup::check_pilot_link(data, "ABCD2345"); }).text);
    texts.push_back(outcome_of([&] { setup::rename_native_pilot(data, pilot_id, "ABCD2345", "Bee"); }).text);
    setup::test_seams::use_curl_program("");

    // Start, creation, status and rename. Had one been refused locally, its arguments and error
    // text would prove nothing.
    EXPECT_EQ(service.requests().size(), 4u);
    const std::string seen = testing_support::read_file(arguments);
    // curl reads headers from a file named after "@". Finding this path also shows that the
    // arguments really were recorded, so the token's absence below means something.
    EXPECT_NE(seen.find("@" + (data / "pilot-devices" / "ABCD2345" / "authorization").string()), std::string::npos);
    EXPECT_EQ(seen.find(token), std::string::npos);
    for (const auto& text : texts) EXPECT_EQ(text.find(token), std::string::npos) << text;
}

// These readers work on the reply text alone. The name's rules are the same as for typed names: no
// space in front, no control characters and not as long as 21 letters.
TEST(PilotReplies, ReadersTakeOnlyTheExactForms) {
    EXPECT_EQ(setup::read_device_grant("ABCD2345\n" + token).token, token);
    // The code is handed out even when it is malformed and the token is missing, so that the
    // caller can judge the code first and choose the error.
    EXPECT_EQ(setup::read_device_grant("AB").code, "AB");
    EXPECT_FALSE(setup::read_device_grant("ABCD2345\n" + token + "\n").token);
    // The length is given because the text contains a null character, at which a plain literal
    // would end. It stands where the line feed belongs and must not pass for one.
    EXPECT_FALSE(setup::read_device_grant(std::string("ABCD2345\0", 9) + token).token);

    const auto reply = setup::read_pilot_reply(pilot_id + "\nAce_1.x-y");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->id, pilot_id);
    EXPECT_EQ(reply->name, "Ace_1.x-y");
    for (const std::string& bad : {pilot_id + "\n", pilot_id + "\n Ace", pilot_id + "\nA\tce", pilot_id + "\r\nAce",
                                   pilot_id + "\n" + std::string(21, 'a'), std::string("pending")}) {
        EXPECT_FALSE(setup::read_pilot_reply(bad)) << bad;
    }
}

}  // namespace
