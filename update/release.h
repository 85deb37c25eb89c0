#pragma once
// What the self-update reads and compares: release versions, the release
// manifest, release notes and the addresses of a release on the download
// site. Pure functions; the state machine calls them on the interface thread.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

// One package of a release, as the manifest offers it. The launcher never
// hashes the package: sha256 is handed to the upgrade script, which refuses
// a package that does not match it.
struct ReleasePackage {
    std::string version;  // the manifest's own text of the release version
    std::string file;     // the package's file name on the download site
    std::string sha256;   // 64 lowercase hexadecimal digits
    std::uint64_t size = 0;

    bool operator==(const ReleasePackage&) const = default;
};

// The newer package for this installation, or none when the manifest's release
// is not newer than installed_version. Throws std::runtime_error with the
// player's sentence for a manifest that cannot be trusted.
std::optional<ReleasePackage> newer_package(std::string_view manifest, std::string_view installed_version,
                                            std::string_view package_name);

// Every installation of this program takes the same package.
std::string update_package_name(const std::filesystem::path& install_root);

// Two to four note lines of the notes format, or an empty list when the text
// breaks any rule of it. Never throws.
std::vector<std::string> parse_release_notes(std::string_view text);

// The plain-text notes of a release with text_notes, else its public release
// page; empty for a text that is not a release version.
std::string release_notes_url(const std::string& version, bool text_notes);

// The folder on the download site under which releases live.
std::string download_base();

namespace update_detail {

using Version = std::array<std::uint32_t, 3>;

// A.B.C, each part a decimal without sign or leading zero that fits 32 bits.
std::optional<Version> version(std::string_view text);

// The first whitespace-separated token of install_folder/"VERSION"; empty when
// the file cannot be opened or holds no token.
std::string installed_version(const std::filesystem::path& install_folder);

}  // namespace update_detail
}  // namespace setup
