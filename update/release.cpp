#include "update/release.h"

#include <fstream>
#include <stdexcept>

#include "online/service_address.h"

namespace setup {
namespace {

// The public release page of a release is this prefix and the version. The
// maker's address is not known yet; the reserved example domain keeps the
// link harmless until it is.
constexpr std::string_view release_page_prefix =
    "https://code.voscakelpa.example/voscakelpa/vosca-kelpa-ostrevan-edition/releases/tag/v";

constexpr std::string_view package_file = "Vosca-Kelpa-Ostrevan-Edition-Windows-x64.exe";
constexpr std::uint64_t largest_package = 536870912;
constexpr std::size_t largest_notes = 2048;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Reads the next whitespace-separated token; empty at the end of the text.
std::string_view next_token(std::string_view text, std::size_t& at) {
    while (at < text.size() && is_space(text[at])) ++at;
    const std::size_t start = at;
    while (at < text.size() && !is_space(text[at])) ++at;
    return text.substr(start, at - start);
}

std::optional<std::uint64_t> decimal(std::string_view token) {
    if (token.empty() || token.size() > 20) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : token) {
        if (c < '0' || c > '9') return std::nullopt;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

bool is_sha256(std::string_view token) {
    if (token.size() != 64) return false;
    for (char c : token) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace

namespace update_detail {

std::optional<Version> version(std::string_view text) {
    Version parts{};
    std::size_t at = 0;
    for (int part = 0; part < 3; ++part) {
        const std::size_t start = at;
        std::uint64_t value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            value = value * 10 + static_cast<std::uint64_t>(text[at] - '0');
            if (value > UINT32_MAX) return std::nullopt;
            ++at;
        }
        const std::size_t digits = at - start;
        if (digits == 0 || (digits > 1 && text[start] == '0')) return std::nullopt;
        parts[static_cast<std::size_t>(part)] = static_cast<std::uint32_t>(value);
        if (part < 2) {
            if (at >= text.size() || text[at] != '.' || at + 1 == text.size()) return std::nullopt;
            ++at;
        }
    }
    if (at != text.size()) return std::nullopt;
    return parts;
}

std::string installed_version(const std::filesystem::path& install_folder) {
    std::ifstream in(install_folder / "VERSION", std::ios::binary);
    if (!in) return {};
    std::string token;
    in >> token;
    return token;
}

}  // namespace update_detail

std::optional<ReleasePackage> newer_package(std::string_view manifest, std::string_view installed_version,
                                            std::string_view package_name) {
    std::size_t at = 0;
    const std::string_view release_text = next_token(manifest, at);
    const auto release = update_detail::version(release_text);
    const auto installed = update_detail::version(installed_version);
    if (!release || !installed) throw std::runtime_error("Invalid release version.");

    // Every record is checked, also those of other installations: a manifest
    // with one bad record is not trusted at all.
    std::optional<ReleasePackage> taken;
    for (;;) {
        const std::string_view file = next_token(manifest, at);
        if (file.empty()) break;
        const auto size = decimal(next_token(manifest, at));
        const std::string_view hash = next_token(manifest, at);
        if (!size || *size < 1 || *size > largest_package || !is_sha256(hash)) {
            throw std::runtime_error("Invalid release details.");
        }
        if (file == package_name) {
            if (taken) throw std::runtime_error("Ambiguous release details.");
            taken = ReleasePackage{std::string(release_text), std::string(file), std::string(hash), *size};
        }
    }
    if (!taken) throw std::runtime_error("This release has no package for your installation.");
    if (*installed < *release) return taken;
    return std::nullopt;
}

std::string update_package_name(const std::filesystem::path&) { return std::string(package_file); }

std::vector<std::string> parse_release_notes(std::string_view text) {
    if (text.size() > largest_notes) return {};
    std::vector<std::string> notes;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) {
            if (line.size() < 3 || line.size() > 240 || line.substr(0, 2) != "- " || notes.size() == 4) return {};
            for (unsigned char c : line) {
                if (c < 32 || c == 127) return {};
            }
            notes.emplace_back(line.substr(2));
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    if (notes.size() < 2) return {};
    return notes;
}

std::string download_base() { return replay_server() + "/downloads/"; }

std::string release_notes_url(const std::string& version, bool text_notes) {
    if (!update_detail::version(version)) return {};
    if (text_notes) return download_base() + "v" + version + "/vosca-kelpa-release-notes.txt";
    return std::string(release_page_prefix) + version;
}

}  // namespace setup
