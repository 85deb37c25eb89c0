/*
 * Resets the game's settings by dropping the listed keys from "settings.ini" and "launcher.ini"
 * and copying every other line byte for byte. Both files are read into snapshots and their new
 * texts worked out first; if neither differs, nothing on disk is touched. Otherwise the new and
 * old texts go into a scratch folder inside the data folder, and only then is each new text
 * renamed over its file. Each file must still equal its snapshot just before its rename. A failure
 * at any point after the folder exists rolls back the files already replaced.
 */
#include "shell/settings_reset.h"

#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "shell/control_keys.h"
#include "shell/preferences.h"

namespace setup {
namespace {

namespace fs = std::filesystem;

// Keys of "settings.ini" that the reset returns to the game's defaults, by
// section. Everything else (online, replays, unknown sections and keys) is the
// player's and stays.
constexpr std::array<std::string_view, 27> display_keys = {
    "rank_hud", "rank_units", "show_enemy_base_points", "show_enemy_awarded_points", "show_pickup_points",
    "show_boss_health", "show_enemy_health", "rank_hud_location", "next_extend", "next_extend_location",
    "fps_position", "credits_position", "p2_prompt_position", "hitboxes", "hitboxes_style", "vsync", "reflex",
    "reduce_input_delay", "early_sprites", "arcade_early_sprites", "preview_sprites", "picture_scale",
    "crt_filter", "fullscreen", "exclusive_fullscreen", "scale", "window_size",
};
// The size must agree with the list: a larger one would leave empty entries at the end, a smaller
// one does not compile.
constexpr std::array<std::string_view, 6> audio_keys = {
    "volume", "buffering", "menu_music", "music_volume", "effects_volume", "menu_volume",
};
constexpr std::array<std::string_view, 4> touch_keys = {"controls", "size", "menu_button", "style"};
constexpr std::array<std::string_view, 20> game_keys = {
    "prevent_arcade_slowdown", "no_slowdown", "ostrevan_no_slowdown", "enable_imra", "saturn_imra",
    "arcade_imra", "ostrevan_imra", "arcade_quick_boot", "saturn_fast_loading", "scoring_fixes",
    "ostrevan_bonus_step", "ostrevan_bonus_cap", "ostrevan_bomb_stock", "arcade_difficulty", "saturn_difficulty",
    "arcade_saturn_music", "arcade_saturn_bullets", "ostrevan_saturn_music", "ostrevan_saturn_bullets", "language",
};

struct DefaultLine {
    std::string_view key;
    std::string_view value;
};
// Defaults that are written out instead of being left to a missing key. Each key here must also be
// in the section's key table, or the old line would stay beside the new one.
constexpr std::array<DefaultLine, 2> game_defaults = {{{"arcade_difficulty", "4"}, {"saturn_difficulty", "5"}}};
constexpr std::array<DefaultLine, 1> audio_defaults = {{{"volume", "85"}}};

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& table, std::string_view key) {
    return std::find(table.begin(), table.end(), key) != table.end();
}

// Searches the input and shortcut tables themselves, so a control added there is reset without a
// change here.
bool is_control_key(std::string_view key) {
    for (const auto& input : guest) {
        if (input.key == key) return true;
    }
    for (const auto& shortcut : vosca_shortcuts::definitions) {
        if (shortcut.key == key) return true;
    }
    return false;
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// "gamepad" holds every pad's defaults; "gamepad " and a 32-digit GUID one
// pad's own bindings.
bool is_gamepad(const std::string& section) {
    constexpr std::string_view prefix = "gamepad ";
    if (section == "gamepad") return true;
    // The full length is checked first, 8 + 32 = 40 characters, so a longer or shorter name fails
    // before its digits are looked at.
    if (section.size() != prefix.size() + 32 || section.compare(0, prefix.size(), prefix) != 0) return false;
    return std::all_of(section.begin() + prefix.size(), section.end(), is_hex_digit);
}

// Says whether a line is dropped. `launcher` picks the file's own catalogue, so "renderer" under
// "[display]" goes from "launcher.ini" but stays in "settings.ini". Names are compared exactly,
// and an unknown section gives false, which keeps its lines.
bool overridden(const std::string& section, const std::string& key, bool launcher) {
    if (launcher) return section == "display" && (key == "renderer" || key == "output_resolution");
    if (section == "display") return listed(display_keys, key);
    if (section == "audio") return listed(audio_keys, key);
    if (section == "touch") return listed(touch_keys, key);
    if (section == "game") return listed(game_keys, key);
    if (section == "keyboard") return is_control_key(key);
    if (is_gamepad(section)) return key == "stick" || key == "trigger" || is_control_key(key);
    return false;
}

struct Snapshot {
    // Tells a missing file from an empty one. The comparison includes it, so a file created or
    // deleted during the reset counts as a change.
    bool existed = false;
    std::string content;  // raw bytes, line endings as they are

    bool operator==(const Snapshot&) const = default;
};

Snapshot read_ini(const fs::path& file) {
    std::error_code error;
    // A link is refused rather than followed: the reset renames over the
    // path itself, which would replace the link with a plain file.
    const fs::file_status status = fs::symlink_status(file, error);
    // Tested before `error`, because a missing file is a normal case here and may set the error as
    // well.
    if (status.type() == fs::file_type::not_found) return {};
    if (error || status.type() != fs::file_type::regular) {
        throw std::runtime_error("Settings are not an accessible regular file.");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("Could not open settings.");
    Snapshot snapshot{true, {}};
    std::array<char, 16384> buffer;
    // The last block is usually short and ends the stream, so the bytes are counted with gcount: a
    // file of 20000 bytes gives 16384, then 3616.
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        snapshot.content.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end also sets the stream's fail state, so only bad() means a real read error.
    if (in.bad()) throw std::runtime_error("Could not read settings.");
    return snapshot;
}

// The content without the catalogue's lines and, for "settings.ini", with the
// default lines right under the first "[game]" and "[audio]" headers (or in
// those sections appended at the end). Copied lines keep their bytes; added
// lines take the file's own line ending.
std::string without_overrides(const std::string& content, bool launcher) {
    // A single "\r\n" anywhere is enough to give the added lines that ending.
    const std::string eol = content.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    // For "launcher.ini" both defaults count as written already, so none are added and a missing
    // file stays missing.
    bool game_written = launcher;
    bool audio_written = launcher;
    std::string section;
    std::string text;

    auto add = [&](bool& written, std::string_view header, const auto& defaults, bool with_header) {
        if (written) return;
        // Set on first use, so a second "[game]" header gets no second set and the calls at the
        // end add only what is still due.
        written = true;
        // The last line of a file may lack its line ending: a final "[audio]" becomes "[audio]", a
        // line ending, then "volume = 85".
        if (!text.empty() && text.back() != '\n') text += eol;
        if (with_header) {
            text += header;
            text += eol;
        }
        for (const auto& line : defaults) {
            text += line.key;
            text += " = ";
            text += line.value;
            text += eol;
        }
    };

    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t newline = content.find('\n', start);
        const std::size_t end = newline == std::string::npos ? content.size() : newline + 1;
        const std::string_view raw(content.data() + start, end - start);
        start = end;
        // `raw` keeps the line ending for copying; `bare` and `line` serve only to understand the
        // line.
        const std::string_view bare = newline == std::string::npos ? raw : raw.substr(0, raw.size() - 1);
        const std::string line = trim(std::string(bare));

        if (line.empty() || line[0] == ';' || line[0] == '#') {
            text += raw;
            continue;
        }
        if (line[0] == '[') {
            const std::size_t close = line.find(']');
            // A header without "]" sets an empty section, which no table covers, so the lines
            // below it are kept until the next header.
            section = close == std::string::npos ? std::string() : trim(line.substr(1, close - 1));
            text += raw;
            if (section == "game") add(game_written, "[game]", game_defaults, false);
            if (section == "audio") add(audio_written, "[audio]", audio_defaults, false);
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            text += raw;
            continue;
        }
        const std::string key = trim(line.substr(0, equals));
        if (key.empty() || !overridden(section, key, launcher)) text += raw;
    }
    // An empty or missing "settings.ini" reaches this point with no text and comes out with both
    // sections and their defaults, so the reset creates it.
    add(game_written, "[game]", game_defaults, true);
    add(audio_written, "[audio]", audio_defaults, true);
    return text;
}

struct Working {
    fs::path file;
    Snapshot snapshot;
    std::string text;
    fs::path next;      // empty unless the file changes
    fs::path previous;  // empty unless the file changes and existed
    // Set right after the rename, so a rollback leaves alone a file that was not replaced.
    bool committed = false;

    bool changes() const { return text != snapshot.content; }
};

// Errors are dropped on purpose: a scratch folder that cannot be deleted must not turn a finished
// reset into a failed one.
void remove_quietly(const fs::path& folder) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// Puts one replaced file back. Only a file that still holds exactly what the
// reset wrote is touched: anything else is someone's newer work.
bool restore(const Working& work) {
    try {
        const Snapshot now = read_ini(work.file);
        if (!now.existed || now.content != work.text) return false;
        std::error_code error;
        // A file that existed gets its backup renamed over it; one that the reset created is
        // deleted, so it is missing again.
        if (work.snapshot.existed) {
            fs::rename(work.previous, work.file, error);
            return !error;
        }
        return fs::remove(work.file, error) && !error;
    } catch (const std::exception&) {
        return false;
    }
}

// Undoes the commits made so far. Returns normally when every replaced file
// is back (the scratch folder is then gone); otherwise leaves the folder with
// its backups and says where it is.
void roll_back(const std::array<Working, 2>& files, const fs::path& folder) {
    bool restored = true;
    // Goes in reverse order of the commits and carries on after a failure, so one file that cannot
    // be put back does not hold up the other.
    for (auto work = files.rbegin(); work != files.rend(); ++work) {
        if (work->committed && !restore(*work)) restored = false;
    }
    if (!restored) {
        // This error takes the place of the one that caused the rollback, since the caller needs
        // the folder's name more.
        throw std::runtime_error("Settings could not be restored. The previous settings are in " +
                                 folder.filename().string() + ".");
    }
    remove_quietly(folder);
}

}  // namespace

void reset_game_settings(const fs::path& data_folder) { reset_game_settings(data_folder, ResetProbe{}); }

// The probe's callbacks are optional. They run inside the try block, so an exception from one
// rolls back like any other failure.
void reset_game_settings(const fs::path& data_folder, const ResetProbe& probe) {
    std::array<Working, 2> files;
    files[0].file = data_folder / "settings.ini";
    files[1].file = data_folder / "launcher.ini";
    for (std::size_t i = 0; i < files.size(); ++i) {
        files[i].snapshot = read_ini(files[i].file);
        // The position matters: index 1 is "launcher.ini" and selects the launcher's catalogue.
        files[i].text = without_overrides(files[i].snapshot.content, i == 1);
    }
    if (std::none_of(files.begin(), files.end(), [](const Working& work) { return work.changes(); })) return;

    const fs::path folder = data_folder / (".settings-reset-" + std::to_string(SDL_GetPerformanceCounter()));
    // This lies outside the try block: when the name is already taken, the folder is not ours and
    // must not be removed.
    if (!fs::create_directory(folder)) throw std::runtime_error("Could not prepare the settings reset.");

    try {
        if (probe.folder_created) probe.folder_created(folder);
        // All new texts and backups are on disk before the first commit, so a full disk shows up
        // while the live settings are still untouched.
        for (std::size_t i = 0; i < files.size(); ++i) {
            Working& work = files[i];
            if (!work.changes()) continue;
            const std::string index = std::to_string(i);
            work.next = folder / (index + ".next");
            write_settings_file(work.next, work.text);
            if (work.snapshot.existed) {
                work.previous = folder / (index + ".previous");
                write_settings_file(work.previous, work.snapshot.content);
            }
        }
        for (std::size_t i = 0; i < files.size(); ++i) {
            Working& work = files[i];
            if (work.next.empty()) continue;
            if (probe.before_commit) probe.before_commit(folder, static_cast<int>(i));
            // Read again after the probe and right before the rename, to catch a change made since
            // the snapshot; such a change is kept and the reset gives up.
            if (read_ini(work.file) != work.snapshot) {
                throw std::runtime_error("Settings changed in another copy. Try again after closing it.");
            }
            fs::rename(work.next, work.file);
            work.committed = true;
        }
    } catch (...) {
        roll_back(files, folder);
        throw;
    }
    remove_quietly(folder);
}

}  // namespace setup
