#pragma once
// The pilot's device client: the device grant that ties this installation to
// the online service, and pilot creation, rename and link checks made with it.
//
// Files: the grant of device code C lives in
// "<data>/pilot-devices/C/authorization" as one header line
// "Authorization: Bearer <64 hex>\n" (87 bytes, owner-only). It is written
// once, by start_pilot_device, and never rewritten, moved or deleted. curl
// reads it as a header file ("--header" "@path"), so the token is never on a
// command line, in a log or in an error text; the launcher never reads it.
// An unfinished creation is kept in "pilot.ini", section
// native_pilot_section, keys "code" and "attempted_name"; a linked pilot in
// section "pilot" ("id", "device", "device_owned"), which only the wizard's
// pilot poll writes.
//
// Threads: every function runs wholly on its caller's thread and reads and
// writes only files (through fresh stores), never the wizard's. The network
// functions block for the whole request and belong on online tasks; only
// has_local_pilot_link and device_header are meant for the interface thread
// too. Failures are std::runtime_error whose text is the English sentence for
// the player; the transfer's RetryTransfer and LinkRequired (online/transfer.h)
// pass through where noted.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace setup {

// The "pilot.ini" section of an unfinished creation.
inline constexpr const char* native_pilot_section = "native_pilot_creation";

// The result of the calls that ask the service.
struct PilotLink {
    std::string device{};        // the device code the call used
    std::string id{};            // the pilot id, empty when the service named none
    std::string name{};          // the pilot name, empty when the service named none
    bool grant_missing = false;  // no usable grant: no grant file, or the service refused it (401)
};

// A failed creation. `kind`: 0 name taken, 1 no connection, 2 creation not
// offered, 3 grant expired, 4 too many new pilots, 5 not confirmed. The text
// is English; pilot_create_japanese(kind) is the Japanese sentence.
class PilotCreateError : public std::runtime_error {
public:
    PilotCreateError(std::int32_t code, const std::string& text) : std::runtime_error(text), kind(code) {}
    std::int32_t kind;
};

// A failed rename. `kind`: 0 name taken, 1 no connection, 2 rename not
// offered, 3 this device cannot verify the pilot, 4 invalid name, 5 not
// confirmed. pilot_rename_japanese(kind) is the Japanese sentence.
class PilotRenameError : public std::runtime_error {
public:
    PilotRenameError(std::int32_t code, const std::string& text) : std::runtime_error(text), kind(code) {}
    std::int32_t kind;
};

// Exactly 8 characters of "ABCDEFGHJKLMNPQRSTUVWXYZ23456789".
bool valid_device_code(std::string_view code);

// The grant file of `code` under the data folder. Does not look at the disk.
// Throws LinkRequired "A verified pilot on this device is needed to upload
// saved scores." when `code` is not a device code (so a stored value can
// never lead the path out of "pilot-devices").
std::filesystem::path device_header(const std::filesystem::path& root, const std::string& code);

// True when `id` is a pilot id, `code` a device code and the grant file of
// `code` is a regular file. Never throws for bad texts: answers false.
bool has_local_pilot_link(const std::filesystem::path& root, const std::string& id, const std::string& code);

// Asks the service for a new device grant and stores it; the result holds
// the new code only. The transfer's failures pass on; a code of the wrong
// form throws LinkRequired; any other bad reply "Invalid device link from the
// pilot service."; a code whose folder exists already "Please start a new
// device link." (a code is never used twice on one installation). The new
// folder is held (base/scratch.h) only during the call: a caller that
// records the code keeps it from the start-up clean-up through the overload
// below.
PilotLink start_pilot_device(const std::filesystem::path& root);

// Creates a pilot named `name` with this device's grant, obtaining a grant
// first when none is pending, and records the unfinished creation in
// "pilot.ini" so that a retry after an unanswered request reuses it. Never
// writes the "pilot" section. Throws PilotCreateError, the plain sentences
// listed in the source, or a save or file-system failure.
PilotLink create_native_pilot(const std::filesystem::path& root, const std::string& name);

// Renames pilot `id` of grant `device` to `name`; writes no file. Throws
// PilotRenameError, or what the transfer throws that is not a RetryTransfer.
PilotLink rename_native_pilot(const std::filesystem::path& root, const std::string& id, const std::string& device,
                              const std::string& name);

// Asks the service which pilot the grant of `code` belongs to. A missing or
// refused grant comes back as grant_missing, "pending" as an empty id. A
// malformed code throws LinkRequired; other transfer failures pass on; a bad
// reply throws "Invalid linked pilot.".
PilotLink check_pilot_link(const std::filesystem::path& root, const std::string& code);

// Removes each device folder under "pilot-devices" (a device code's name)
// while "pilot.ini" names another device, as the linked pilot's device or
// as an unfinished creation's code, and not this one: a grant stored by a
// launcher killed, or cut off, before it could record the code. That is the
// only sure sign: when "pilot.ini" is missing, cannot be read or names no
// device code (a byte-order mark hides its first header from the store, a
// value is damaged), every folder stays, and the leftover goes at the first
// start after a later creation has recorded its own code. A folder goes only
// when everything in it is the launcher's own (the grant, its safe write's
// temporary files, a hold's lock file, each a regular file): anything else
// keeps it whole. A folder still held by a running device start stays; a
// hold's lock file that a killed launcher left in a folder that stays is
// removed. A "pilot-devices" that is a link is not entered (base/scratch.h).
// Run at start-up; failures are ignored.
void remove_unlinked_pilot_devices(const std::filesystem::path& root);

// --- Readers of the service's replies (pure, for the functions above and their tests) ---

// A device start reply: the code (the first 8 bytes), then a line feed and a
// 64-digit lower-case hex token, 73 bytes in all. `code` is whatever the
// first 8 bytes hold (fewer when the reply is shorter); `token` is set only
// when the whole reply has the right form.
struct DeviceGrant {
    std::string code{};
    std::optional<std::string> token{};
};
DeviceGrant read_device_grant(const std::string& body);

// A pilot reply: a pilot id, a line feed and a valid pilot name with nothing
// after it. The id and the name, or std::nullopt.
struct PilotReply {
    std::string id{};
    std::string name{};
};
std::optional<PilotReply> read_pilot_reply(const std::string& body);

}  // namespace setup
