#include "base/preferences.h"

#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "base/whole_file.h"

namespace setup {

namespace {

constexpr const char* unreadable_message =
    "Could not update your settings. Close any other copy of the game and try again.";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The whole file, or nothing when it does not exist. A file that exists but
// cannot be read (or is past settings_file_limit) gives std::nullopt too;
// `exists` tells the two apart, and `regular` whether what exists is a file
// at all.
std::optional<std::string> read_whole(const std::filesystem::path& path, bool& exists, bool& regular) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    exists = status.type() != std::filesystem::file_type::not_found;
    regular = status.type() == std::filesystem::file_type::regular;
    if (!exists) return std::nullopt;
    // A folder or device in the file's place reads as nothing at all with a
    // stream, which must not pass for an empty settings file.
    if (error || !regular) return std::nullopt;
    WholeFile file = read_whole_file(path, settings_file_limit);
    if (!file) return std::nullopt;
    return std::move(file.bytes);
}

// Lines as a text-mode reader gives them: split at LF, a CR right before the
// LF belongs to the line end; any other CR stays in the line.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        std::size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') --stop;
        lines.push_back(text.substr(start, stop - start));
        start = end + 1;
    }
    return lines;
}

void append_keys(std::string& out, const Preferences::Section& keys) {
    for (const auto& [key, value] : keys) out += key + " = " + value + "\n";
}

}  // namespace

std::string trim(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_blank(text[begin])) ++begin;
    while (end > begin && is_blank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::optional<std::string> section_header(const std::string& trimmed) {
    if (trimmed.size() < 3 || trimmed.front() != '[' || trimmed.back() != ']') return std::nullopt;
    return trimmed.substr(1, trimmed.size() - 2);
}

std::optional<std::filesystem::path> settings_file_target(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    // The same bound as the kernel's: a longer chain is taken for a loop.
    constexpr int most_links = 40;
    fs::path current = path;
    for (int hops = 0; hops <= most_links; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error)) || error) return current;
        const fs::path next = fs::read_symlink(current, error);
        if (error) return std::nullopt;
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return std::nullopt;
}

Preferences::Preferences(std::filesystem::path file_path) : file(std::move(file_path)) {
    bool exists = false;
    bool regular = false;
    const auto text = read_whole(file, exists, regular);
    if (!text) return;
    std::string section;
    for (const auto& line : split_lines(*text)) {
        const std::string trimmed = trim(line);
        if (auto header = section_header(trimmed)) {
            section = std::move(*header);
            continue;
        }
        if (trimmed.empty() || trimmed.front() == '#' || trimmed.front() == ';') continue;
        const std::size_t equals = trimmed.find('=');
        if (equals == std::string::npos) continue;
        values[section][trim(trimmed.substr(0, equals))] = trim(trimmed.substr(equals + 1));
    }
}

std::string Preferences::get(const std::string& section, const std::string& key, const std::string& fallback) const {
    const auto found_section = values.find(section);
    if (found_section == values.end()) return fallback;
    const auto found_key = found_section->second.find(key);
    if (found_key == found_section->second.end()) return fallback;
    return found_key->second;
}

void Preferences::set(const std::string& section, const std::string& key, const std::string& value) {
    values[section][key] = value;
    pending[section][key] = value;
}

void Preferences::save() {
    bool exists = false;
    bool regular = false;
    const auto text = read_whole(file, exists, regular);
    // Writing the pending keys alone over a file we could not read would
    // wipe every other setting of the player and the game.
    if (exists && !text) throw std::runtime_error(regular ? unreadable_message : settings_not_writable);

    write_settings_file(file, rendered(text.value_or(std::string())));
    pending.clear();
}

std::string Preferences::rendered(const std::string& current) const {
    Sections to_write = pending;
    std::string out;
    std::string section;
    const auto flush_section = [&](const std::string& name) {
        const auto entry = to_write.find(name);
        if (entry == to_write.end()) return;
        append_keys(out, entry->second);
        to_write.erase(entry);
    };

    for (const auto& line : split_lines(current)) {
        const std::string trimmed = trim(line);
        if (auto header = section_header(trimmed)) {
            // Keys new to the section close it, just before the next header.
            flush_section(section);
            section = std::move(*header);
        }
        std::string written = line;
        const std::size_t equals = trimmed.find('=');
        const auto pending_section = pending.find(section);
        if (equals != std::string::npos && pending_section != pending.end()) {
            const std::string key = trim(trimmed.substr(0, equals));
            const auto pending_key = pending_section->second.find(key);
            if (pending_key != pending_section->second.end()) {
                written = key + " = " + pending_key->second;
                const auto entry = to_write.find(section);
                if (entry != to_write.end()) entry->second.erase(key);
            }
        }
        out += written;
        out += '\n';
    }
    flush_section(section);

    for (const auto& [name, keys] : to_write) {
        if (keys.empty()) continue;
        out += "\n[" + name + "]\n";
        append_keys(out, keys);
    }

    return out;
}

bool Preferences::online_enabled(const char* key) const { return get("online", key, "false") == "true"; }

}  // namespace setup
