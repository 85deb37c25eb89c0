#include "online/pilot_device.h"

#include <SDL3/SDL_platform.h>

#include <system_error>
#include <utility>
#include <vector>

#include "base/preferences.h"
#include "base/scratch.h"
#include "base/utf8_text.h"
#include "online/service_address.h"
#include "online/transfer.h"

namespace setup {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view code_alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr const char* pilot_file = "pilot.ini";

// Both ways the token can be read back off the disk go through these two
// folders; nobody but the player's own account may list or open them.
void owner_only(const fs::path& folder) { fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace); }

bool is_lower_hex(std::string_view text) {
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string request_address(const char* path) { return replay_server() + path; }

std::string header_file_argument(const fs::path& grant) { return "@" + utf8(grant); }

// The create and rename requests: the grant from its file, a JSON body, and
// 15 seconds instead of the transfer's 90 (curl takes the later value).
std::pair<std::string, std::string> send_with_grant(const fs::path& grant, const char* path, const std::string& body) {
    return transfer_http(
        {"--request", "POST", "--header", header_file_argument(grant), "--header", "Content-Type: application/json",
         "--max-time", "15", "--data-raw", body, request_address(path)},
        200, 90);
}

}  // namespace

bool valid_device_code(std::string_view code) {
    if (code.size() != 8) return false;
    for (const char c : code) {
        if (code_alphabet.find(c) == std::string_view::npos) return false;
    }
    return true;
}

fs::path device_header(const fs::path& root, const std::string& code) {
    if (!valid_device_code(code)) throw LinkRequired(link_required_sentence);
    return root / "pilot-devices" / code / "authorization";
}

bool has_local_pilot_link(const fs::path& root, const std::string& id, const std::string& code) {
    if (!valid_id(id) || !valid_device_code(code)) return false;
    std::error_code error;
    const fs::file_status status = fs::status(device_header(root, code), error);
    return !error && status.type() == fs::file_type::regular;
}

DeviceGrant read_device_grant(const std::string& body) {
    DeviceGrant grant;
    grant.code = body.substr(0, 8);
    if (body.size() == 73 && body[8] == '\n' && is_lower_hex(std::string_view(body).substr(9))) {
        grant.token = body.substr(9);
    }
    return grant;
}

std::optional<PilotReply> read_pilot_reply(const std::string& body) {
    if (body.size() <= 33 || body[32] != '\n') return std::nullopt;
    PilotReply reply{body.substr(0, 32), body.substr(33)};
    if (!valid_id(reply.id) || !valid_board_name(reply.name)) return std::nullopt;
    return reply;
}

namespace {

// A new device folder, held from its creation until the caller has recorded
// its code in "pilot.ini": until then the start-up clean-up of another
// launcher would take it for one a killed launcher left. The lock file goes
// with the hold, so that the folder keeps nothing but the grant (a killed
// owner's goes at the next start).
class DeviceHold {
public:
    DeviceHold() = default;
    DeviceHold(const DeviceHold&) = delete;
    DeviceHold& operator=(const DeviceHold&) = delete;
    ~DeviceHold() {
        if (!lock) return;
        lock.release();
        std::error_code ignored;
        fs::remove(folder / ".lock", ignored);
    }
    bool claim(const fs::path& device_folder) {
        folder = device_folder;
        lock = claim_scratch_folder(folder);
        return static_cast<bool>(lock);
    }

private:
    fs::path folder;
    ScratchLock lock;
};

PilotLink start_device(const fs::path& root, DeviceHold& hold) {
    const std::string body =
        transfer({"--request", "POST", "--header", std::string("X-Vosca-Platform: ") + SDL_GetPlatform(),
                  request_address("/api/pilot/device/start")},
                 96);
    const DeviceGrant grant = read_device_grant(body);
    // The code's form is judged first: it becomes a folder name.
    const fs::path header = device_header(root, grant.code);
    if (!grant.token) throw std::runtime_error("Invalid device link from the pilot service.");

    const fs::path devices = header.parent_path().parent_path();
    fs::create_directories(root);
    if (fs::create_directory(devices)) owner_only(devices);
    if (!fs::create_directory(header.parent_path())) throw std::runtime_error("Please start a new device link.");
    // A clean-up that took the folder before the claim removes it: the code
    // is then as good as used.
    if (!hold.claim(header.parent_path())) throw std::runtime_error("Please start a new device link.");
    owner_only(header.parent_path());
    // The safe write's temporary file is owner-only and renamed into place
    // whole, so a reader sees no grant or all of it.
    write_settings_file(header, "Authorization: Bearer " + *grant.token + "\n");
    return {grant.code, "", "", false};
}

// Whether "pilot.ini", read afresh, names a device and `code` is none of
// those it names (the linked pilot's and an unfinished creation's): the one
// sure sign that the folder of `code` is a leftover. A file that is missing,
// cannot be read (past the settings' limit the store reads it as empty) or
// names no device for sure keeps every folder: a byte-order mark before the
// first header hides that section from the store's header rule, and a value
// that is no device code is damaged.
bool another_device_named(const fs::path& root, const std::string& code) {
    const Preferences store(root / pilot_file);
    bool named = false;
    for (const std::string& device : {store.get("pilot", "device", ""), store.get(native_pilot_section, "code", "")}) {
        if (device.empty()) continue;
        if (!valid_device_code(device) || device == code) return false;
        named = true;
    }
    return named;
}

// Whether everything in the device folder is the launcher's own: the grant,
// its safe write's temporary files and a hold's lock file, each a regular
// file. Anything else was put there by someone else and keeps the folder.
bool only_device_files(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator entry(folder, error);
    for (const fs::directory_iterator end; !error && entry != end; entry.increment(error)) {
        const std::string name = utf8(entry->path().filename());
        if (name != "authorization" && name != ".lock" &&
            scratch_kind(name, ScratchPlace::pilot_device) != ScratchKind::file) {
            return false;
        }
        if (scratch_entry_type(entry->path()) != fs::file_type::regular) return false;
    }
    return !error;
}

}  // namespace

PilotLink start_pilot_device(const fs::path& root) {
    DeviceHold hold;
    return start_device(root, hold);
}

void remove_unlinked_pilot_devices(const fs::path& root) {
    const fs::path devices = root / "pilot-devices";
    std::vector<std::pair<fs::path, std::string>> found;
    std::error_code error;
    // A "pilot-devices" that is a link leads to a folder of the player's:
    // nothing there is the start-up's to remove (base/scratch.h).
    if (scratch_entry_type(devices) != fs::file_type::directory) return;
    for (fs::directory_iterator entry(devices, error), end; !error && entry != end; entry.increment(error)) {
        const std::string code = utf8(entry->path().filename());
        if (!valid_device_code(code) || scratch_entry_type(entry->path()) != fs::file_type::directory) continue;
        found.emplace_back(entry->path(), code);
    }
    for (const auto& [folder, code] : found) {
        // A creation killed while it held its folder left the hold's lock
        // file there; the claim below takes it away once nobody holds it.
        std::error_code lock_error;
        const bool lock_left = fs::symlink_status(folder / ".lock", lock_error).type() != fs::file_type::not_found;
        if (!lock_left && !another_device_named(root, code)) continue;
        // Asked again once the folder is held: a device start that held it
        // until now has recorded its code before letting go.
        remove_folder_if_abandoned(folder, [&root, &held = code, &device = folder] {
            return another_device_named(root, held) && only_device_files(device);
        });
    }
}

PilotLink create_native_pilot(const fs::path& root, const std::string& name) {
    if (!valid_board_name(name)) throw std::runtime_error("Enter a valid pilot name first.");
    Preferences store(root / pilot_file);
    if (!store.get("pilot", "id", "").empty()) {
        throw std::runtime_error("An existing pilot is already attached to this profile.");
    }
    std::string code = store.get(native_pilot_section, "code", "");
    const std::string attempted = store.get(native_pilot_section, "attempted_name", "");
    if (!attempted.empty() && attempted != name) {
        throw std::runtime_error("Retry the same name to resolve the previous pilot creation.");
    }
    const bool first_attempt = attempted.empty();

    // Held from the device start until "pilot.ini" names the new code.
    DeviceHold new_device;
    if (code.empty()) {
        try {
            code = start_device(root, new_device).device;
        } catch (const RetryTransfer&) {
            throw PilotCreateError(1, "Could not connect. Check your connection and try again.");
        }
        store.set(native_pilot_section, "code", code);
    }

    const fs::path grant = device_header(root, code);
    if (!fs::is_regular_file(grant)) {
        store.set(native_pilot_section, "code", "");
        store.set(native_pilot_section, "attempted_name", "");
        store.save();
        throw std::runtime_error("Start a new pilot creation. The previous device grant is unavailable.");
    }
    // Saved before the request: an answer that never arrives is then retried
    // under the same code and name rather than creating a second pilot.
    store.set(native_pilot_section, "attempted_name", name);
    store.save();

    auto forget = [&](bool code_too) {
        if (code_too) store.set(native_pilot_section, "code", "");
        store.set(native_pilot_section, "attempted_name", "");
        store.save();
    };

    std::pair<std::string, std::string> answer;
    try {
        answer = send_with_grant(grant, "/api/pilot/device/create", "{\"name\":\"" + name + "\"}");
    } catch (const RetryTransfer&) {
        throw PilotCreateError(1, "Could not connect. Check your connection and retry the same name.");
    }
    const auto& [status, body] = answer;
    if (status == "200") {
        const std::optional<PilotReply> reply = read_pilot_reply(body);
        if (!reply || reply->name != name) {
            throw PilotCreateError(5, "Could not verify the new pilot. Retry the same name.");
        }
        return {code, reply->id, name, false};
    }
    if (status == "401") {
        forget(true);
        throw PilotCreateError(3, "The device grant expired. Try creating the pilot again.");
    }
    if (status == "409" && body.starts_with("That name is reserved.")) {
        forget(false);
        throw PilotCreateError(0, "That name is taken. Choose another name.");
    }
    if (status == "429") throw PilotCreateError(4, "Too many new pilots right now. Retry when online.");
    if (status == "404" ||
        (status == "503" && body.starts_with("Creating a pilot in this launcher is not available"))) {
        if (first_attempt) forget(true);
        throw PilotCreateError(2, "In-launcher pilot creation is not available yet. Sharing is still off.");
    }
    throw PilotCreateError(5, "Could not confirm pilot creation. Retry the same name when online.");
}

PilotLink check_pilot_link(const fs::path& root, const std::string& code) {
    const fs::path grant = device_header(root, code);
    const PilotLink missing{code, "", "", true};
    std::error_code error;
    if (fs::status(grant, error).type() != fs::file_type::regular || error) return missing;

    std::string body;
    try {
        body = transfer(
            {"--request", "POST", "--header", header_file_argument(grant), request_address("/api/pilot/device/status")},
            96);
    } catch (const LinkRequired&) {
        return missing;
    }
    if (body == "pending") return {code, "", "", false};
    const std::optional<PilotReply> reply = read_pilot_reply(body);
    if (!reply) throw std::runtime_error("Invalid linked pilot.");
    return {code, reply->id, reply->name, false};
}

PilotLink rename_native_pilot(const fs::path& root, const std::string& id, const std::string& device,
                              const std::string& name) {
    constexpr const char* invalid_name = "Enter a valid new pilot name.";
    constexpr const char* not_verified = "This device could not verify the existing pilot.";
    if (!valid_board_name(name)) throw PilotRenameError(4, invalid_name);
    const Preferences store(root / pilot_file);
    if (store.get("pilot", "id", "") != id || store.get("pilot", "device", "") != device ||
        !has_local_pilot_link(root, id, device)) {
        throw PilotRenameError(3, not_verified);
    }

    std::pair<std::string, std::string> answer;
    try {
        answer = send_with_grant(device_header(root, device), "/api/pilot/device/rename",
                                 "{\"id\":\"" + id + "\",\"name\":\"" + name + "\"}");
    } catch (const RetryTransfer&) {
        throw PilotRenameError(1, "Could not confirm the change. Check your connection and retry the same name.");
    }
    const auto& [status, body] = answer;
    if (status == "401" || status == "403") throw PilotRenameError(3, not_verified);
    if (status == "409") throw PilotRenameError(0, "That name is taken. Choose another name.");
    if (status == "400") throw PilotRenameError(4, invalid_name);
    if (status == "404" || status == "410" || status == "503") {
        throw PilotRenameError(2, "Changing a pilot name is not available yet.");
    }
    if (status == "200" && body == id + "\n" + name) return {device, id, name, false};
    throw PilotRenameError(5, "Could not verify the name change. Retry the same name.");
}

}  // namespace setup
