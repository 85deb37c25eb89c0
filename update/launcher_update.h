#pragma once
// The self-update state machine, polled by the frame loop every pass.
//
// Until the update client lands, the object keeps its final shape but never
// leaves idle: no check is started and no package is ever on offer.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace setup {

inline constexpr const char* vosca_version = VOSCA_VERSION;

struct ReleasePackage {
    std::string version;  // three decimal numbers joined by points
};

class LauncherUpdate {
public:
    enum State : int {
        idle = 0,
        checking = 1,
        up_to_date = 2,
        available = 3,
        downloading = 4,
        installing = 5,
        failed = 6,
        handing_over = 7,
    };

    LauncherUpdate(std::filesystem::path data_folder, std::filesystem::path installation);
    ~LauncherUpdate();
    LauncherUpdate(const LauncherUpdate&) = delete;
    LauncherUpdate& operator=(const LauncherUpdate&) = delete;

    // One step of the state machine; never waits and never throws.
    void poll(std::uint64_t now_ms);
    // Starts the package download when one is on offer; never throws.
    void upgrade();

    int state = idle;
    bool notes_download = false;
    std::optional<ReleasePackage> package;
    std::vector<std::string> notes;
    std::vector<std::string> installed_notes;

private:
    std::filesystem::path data_folder;
    std::filesystem::path installation;
};

// The address of a release's notes: its plain-text notes with notes_as_text,
// else its public release page; empty for a version that is not three
// decimal numbers joined by points. Always empty until the release site
// lands with the update client.
std::string release_notes_url(const std::string& version, bool notes_as_text);

}  // namespace setup
