#include "base/settings_reset.h"

#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "base/control_keys.h"
#include "base/preferences.h"
#include "base/scratch.h"
#include "base/whole_file.h"

namespace setup {
namespace {

namespace fs = std::filesystem;

// Keys of "settings.ini" that the reset returns to the game's defaults, by
// section. Everything else (online, replays, unknown sections and keys) is the
// player's and stays.
constexpr std::array<std::string_view, 27> display_keys = {
    "rank_hud",
    "rank_units",
    "show_enemy_base_points",
    "show_enemy_awarded_points",
    "show_pickup_points",
    "show_boss_health",
    "show_enemy_health",
    "rank_hud_location",
    "next_extend",
    "next_extend_location",
    "fps_position",
    "credits_position",
    "p2_prompt_position",
    "hitboxes",
    "hitboxes_style",
    "vsync",
    "reflex",
    "reduce_input_delay",
    "early_sprites",
    "arcade_early_sprites",
    "preview_sprites",
    "picture_scale",
    "crt_filter",
    "fullscreen",
    "exclusive_fullscreen",
    "scale",
    "window_size",
};
constexpr std::array<std::string_view, 6> audio_keys = {
    "volume", "buffering", "menu_music", "music_volume", "effects_volume", "menu_volume",
};
constexpr std::array<std::string_view, 4> touch_keys = {"controls", "size", "menu_button", "style"};
constexpr std::array<std::string_view, 20> game_keys = {
    "prevent_arcade_slowdown",
    "no_slowdown",
    "ostrevan_no_slowdown",
    "enable_imra",
    "saturn_imra",
    "arcade_imra",
    "ostrevan_imra",
    "arcade_quick_boot",
    "saturn_fast_loading",
    "scoring_fixes",
    "ostrevan_bonus_step",
    "ostrevan_bonus_cap",
    "ostrevan_bomb_stock",
    "arcade_difficulty",
    "saturn_difficulty",
    "arcade_saturn_music",
    "arcade_saturn_bullets",
    "ostrevan_saturn_music",
    "ostrevan_saturn_bullets",
    "language",
};

struct DefaultLine {
    std::string_view key;
    std::string_view value;
};
constexpr std::array<DefaultLine, 2> game_defaults = {{{"arcade_difficulty", "4"}, {"saturn_difficulty", "5"}}};
constexpr std::array<DefaultLine, 1> audio_defaults = {{{"volume", "85"}}};

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& table, std::string_view key) {
    return std::find(table.begin(), table.end(), key) != table.end();
}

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
    if (section.size() != prefix.size() + 32 || section.compare(0, prefix.size(), prefix) != 0) return false;
    return std::all_of(section.begin() + prefix.size(), section.end(), is_hex_digit);
}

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
    bool existed = false;
    std::string content;  // raw bytes, line endings as they are

    bool operator==(const Snapshot&) const = default;
};

Snapshot read_ini(const fs::path& file) {
    // Through links, by the same rule as every save: the link stays and its
    // final target is what the reset reads and replaces.
    const std::optional<fs::path> target = settings_file_target(file);
    if (!target) throw std::runtime_error("Settings are not an accessible regular file.");
    std::error_code error;
    const fs::file_status status = fs::symlink_status(*target, error);
    if (status.type() == fs::file_type::not_found) return {};
    if (error || status.type() != fs::file_type::regular) {
        throw std::runtime_error("Settings are not an accessible regular file.");
    }
    WholeFile whole = read_whole_file(*target, settings_file_limit);
    if (whole.outcome == WholeFile::Outcome::cannot_read || whole.outcome == WholeFile::Outcome::too_large) {
        throw std::runtime_error("Could not read settings.");
    }
    if (!whole) throw std::runtime_error("Could not open settings.");
    return {true, std::move(whole.bytes)};
}

// The content without the catalogue's lines and, for "settings.ini", with the
// default lines right under the first "[game]" and "[audio]" headers (or in
// those sections appended at the end). Copied lines keep their bytes; added
// lines, and the ending given to an unended last line before them, are `eol`.
std::string rewritten(const std::string& content, bool launcher, std::string_view eol) {
    bool game_written = launcher;
    bool audio_written = launcher;
    std::string section;
    std::string text;

    auto add = [&](bool& written, std::string_view header, const auto& defaults, bool with_header) {
        if (written) return;
        written = true;
        // A lone CR that ends the last line is half of a CR LF already.
        if (!text.empty() && text.back() != '\n') text += text.back() == '\r' && eol == "\r\n" ? "\n" : eol;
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
        const std::string_view bare = newline == std::string::npos ? raw : raw.substr(0, raw.size() - 1);
        const std::string line = trim(std::string(bare));

        if (line.empty() || line[0] == ';' || line[0] == '#') {
            text += raw;
            continue;
        }
        // Headers by the store's rule, so the defaults land in the section
        // the store (and the game) reads them from.
        if (auto header = section_header(line)) {
            section = std::move(*header);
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
    add(game_written, "[game]", game_defaults, true);
    add(audio_written, "[audio]", audio_defaults, true);
    return text;
}

}  // namespace

namespace reset_detail {

std::string without_overrides(const std::string& content, bool launcher) {
    // Added lines end as the player's own lines do, judged on those lines as
    // the reset leaves them: the lines it removes do not count, nor do its
    // own, and an unended last line counts with the ending it is given (a
    // lone CR there becomes CR LF). The next reset then sees the same
    // lines, picks the same ending and changes nothing.
    std::string text = rewritten(content, launcher, "\n");
    if (text.find("\r\n") != std::string::npos) text = rewritten(content, launcher, "\r\n");
    return text;
}

}  // namespace reset_detail

namespace {

struct Working {
    fs::path file;
    Snapshot snapshot;
    std::string text;
    bool prepared = false;  // its next (and previous) copy is in the reset folder
    bool committed = false;

    bool changes() const { return text != snapshot.content; }
};

// The only files a transaction may replace: a journal names its files, and a
// start believes it only for these.
constexpr std::array<const char*, 3> file_names = {"settings.ini", "launcher.ini", "pilot.ini"};
constexpr const char* journal_name = "journal";

bool known_file(const std::string& name) {
    return std::find(file_names.begin(), file_names.end(), name) != file_names.end();
}
constexpr const char* keep_name = ".keep";

fs::path next_copy(const fs::path& folder, std::size_t index) { return folder / (std::to_string(index) + ".next"); }
fs::path previous_copy(const fs::path& folder, std::size_t index) {
    return folder / (std::to_string(index) + ".previous");
}

// Puts one replaced file back. Only a file that still holds exactly what the
// reset wrote is touched: anything else is someone's newer work.
bool restore(const Working& work) {
    try {
        const Snapshot now = read_ini(work.file);
        if (!now.existed || now.content != work.text) return false;
        if (work.snapshot.existed) {
            write_settings_file(work.file, work.snapshot.content);
            return true;
        }
        const std::optional<fs::path> target = settings_file_target(work.file);
        std::error_code error;
        return target && fs::remove(*target, error) && !error;
    } catch (const std::exception&) {
        return false;
    }
}

// Leaves the folder with its backups for the player: the clean-up of
// leftovers passes over a folder marked so.
void keep_folder(ScratchFolder& folder) {
    try {
        write_settings_file(folder.path() / keep_name, "");
    } catch (const std::exception&) {
        // Without the mark a later start may remove the copies; the files
        // themselves are as the message says all the same.
    }
    folder.keep();
}

// Undoes the commits made so far. Returns normally when every replaced file
// is back (the scratch folder is then gone); otherwise leaves the folder with
// its backups and says where it is.
void roll_back(const std::vector<Working>& files, ScratchFolder& folder) {
    bool restored = true;
    for (auto work = files.rbegin(); work != files.rend(); ++work) {
        if (work->committed && !restore(*work)) restored = false;
    }
    if (!restored) {
        const std::string name = folder.path().filename().string();
        keep_folder(folder);
        throw std::runtime_error("Settings could not be restored. The previous settings are in " + name + ".");
    }
    folder.remove();
}

// A journal or a copy of a settings file; one past the settings' own limit
// was never written by a reset and reads as missing.
std::optional<std::string> read_copy(const fs::path& path) {
    WholeFile copy = read_whole_file(path, settings_file_limit);
    if (!copy) return std::nullopt;
    return std::move(copy.bytes);
}

// Brings the pair of an interrupted reset back to both old or both new, from
// what its folder holds. False when that is not possible (someone else wrote
// both files, or a write failed): the folder must then stay.
bool recover(const fs::path& data_folder, const fs::path& folder) {
    // No journal: the reset died before its first commit, nothing changed.
    const std::optional<std::string> journal = read_copy(folder / journal_name);
    if (!journal) return true;

    enum class State { old, fresh, other };
    std::vector<std::size_t> indices;  // positions in files
    std::vector<std::size_t> copies;   // copy numbers already taken
    std::vector<Working> files;
    std::vector<State> states;
    std::size_t start = 0;
    while (start < journal->size()) {
        std::size_t end = journal->find('\n', start);
        if (end == std::string::npos) end = journal->size();
        const std::string line = journal->substr(start, end - start);
        start = end + 1;
        // "<copy number> <file name>"; a bare number is a settings reset's
        // pair, as journals of earlier launchers wrote it.
        if (line.empty() || line[0] < '0' || line[0] > '9') continue;
        const std::size_t i = static_cast<std::size_t>(line[0] - '0');
        std::string name = line.size() > 2 && line[1] == ' ' ? line.substr(2) : std::string();
        if (name.empty() && line.size() == 1 && i < 2) name = file_names[i];
        // Each file and each copy once: a file named again would be settled
        // by two pairs of copies, and a second start would undo the first.
        const fs::path file = data_folder / name;
        if (!known_file(name) || std::find(copies.begin(), copies.end(), i) != copies.end() ||
            std::any_of(files.begin(), files.end(), [&](const Working& taken) { return taken.file == file; })) {
            continue;
        }
        copies.push_back(i);
        Working work;
        work.file = file;
        const std::optional<std::string> next = read_copy(next_copy(folder, i));
        if (!next) return false;
        work.text = *next;
        if (const std::optional<std::string> previous = read_copy(previous_copy(folder, i))) {
            work.snapshot = {true, *previous};
        }
        State state = State::other;
        try {
            const Snapshot now = read_ini(work.file);
            state = now == Snapshot{true, work.text} ? State::fresh : now == work.snapshot ? State::old : State::other;
        } catch (const std::exception&) {
        }
        indices.push_back(files.size());
        files.push_back(std::move(work));
        states.push_back(state);
    }
    const auto count = [&](State state) {
        return std::count_if(indices.begin(), indices.end(), [&](std::size_t i) { return states[i] == state; });
    };
    const auto size = static_cast<std::ptrdiff_t>(indices.size());
    if (count(State::old) == size || count(State::fresh) == size) return true;

    // Finished when nobody touched the rest since: the player asked for it.
    if (count(State::other) == 0) {
        try {
            for (const std::size_t i : indices) {
                if (states[i] == State::old) write_settings_file(files[i].file, files[i].text);
            }
            return true;
        } catch (const std::exception&) {
            // Undone below, as far as it goes.
        }
    }
    bool restored = true;
    for (const std::size_t i : indices) {
        if (states[i] == State::fresh && !restore(files[i])) restored = false;
    }
    return restored;
}

}  // namespace

void reset_game_settings(const fs::path& data_folder) { reset_game_settings(data_folder, ResetProbe{}); }

void reset_game_settings(const fs::path& data_folder, const ResetProbe& probe) {
    replace_settings_together(
        data_folder,
        {{"settings.ini", [](const std::string& current) { return reset_detail::without_overrides(current, false); }},
         {"launcher.ini", [](const std::string& current) { return reset_detail::without_overrides(current, true); }}},
        probe);
}

void replace_settings_together(const fs::path& data_folder, const std::vector<SettingsChange>& changes,
                               const ResetProbe& probe) {
    if (changes.size() > 10) throw std::logic_error("A settings transaction holds at most ten files.");
    std::vector<Working> files(changes.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!known_file(changes[i].name)) throw std::logic_error("Not a settings file: " + changes[i].name);
        files[i].file = data_folder / changes[i].name;
        files[i].snapshot = read_ini(files[i].file);
        files[i].text = changes[i].next(files[i].snapshot.content);
    }
    if (std::none_of(files.begin(), files.end(), [](const Working& work) { return work.changes(); })) return;

    // Held for the transaction's life, so that another launcher's clean-up
    // and recovery leave it alone. One name only: a folder of that name that
    // exists, or that a clean-up took, fails the transaction.
    bool named = false;
    ScratchFolder folder(data_folder, [&named] {
        if (named) throw std::runtime_error("Could not prepare the settings reset.");
        named = true;
        return ".settings-reset-" + std::to_string(SDL_GetPerformanceCounter());
    });

    try {
        if (probe.folder_created) probe.folder_created(folder.path());
        std::string journal;
        for (std::size_t i = 0; i < files.size(); ++i) {
            Working& work = files[i];
            if (!work.changes()) continue;
            write_settings_file(next_copy(folder.path(), i), work.text);
            if (work.snapshot.existed) write_settings_file(previous_copy(folder.path(), i), work.snapshot.content);
            work.prepared = true;
            journal += std::to_string(i) + " " + changes[i].name + "\n";
        }
        // Written, and flushed, before the first file is replaced: from here
        // on a start after a crash finishes or undoes the set from it.
        write_settings_file(folder.path() / journal_name, journal);
        for (std::size_t i = 0; i < files.size(); ++i) {
            Working& work = files[i];
            if (!work.prepared) continue;
            if (probe.before_commit) probe.before_commit(folder.path(), static_cast<int>(i));
            if (read_ini(work.file) != work.snapshot) {
                throw std::runtime_error("Settings changed in another copy. Try again after closing it.");
            }
            // The safe write flushes the file and its folder, so a
            // transaction that returned stays done after a power cut.
            write_settings_file(work.file, work.text);
            work.committed = true;
        }
    } catch (...) {
        roll_back(files, folder);
        throw;
    }
    folder.remove();
}

void recover_settings_reset(const fs::path& data_folder) {
    // Start-up goes on whatever happens here: the worst left is a folder the
    // next start looks at again.
    try {
        std::error_code error;
        std::vector<fs::path> folders;
        for (fs::directory_iterator entries(data_folder, error), end; !error && entries != end;
             entries.increment(error)) {
            const std::u8string name = entries->path().filename().u8string();
            const std::string text(name.begin(), name.end());
            std::error_code status_error;
            if (text.starts_with(".settings-reset-") && scratch_kind(text) == ScratchKind::folder &&
                entries->symlink_status(status_error).type() == fs::file_type::directory) {
                folders.push_back(entries->path());
            }
        }
        for (const fs::path& folder : folders) {
            if (fs::exists(folder / keep_name, error) || error) continue;
            // A reset running in another launcher holds its folder.
            const ScratchLock lock = claim_scratch_folder(folder);
            if (!lock) continue;
            if (!recover(data_folder, folder)) write_settings_file(folder / keep_name, "");
        }
    } catch (const std::exception&) {
    }
}

}  // namespace setup
