#pragma once
// The INI settings store of "settings.ini", "launcher.ini" and "pilot.ini",
// the one safe whole-file write of the launcher, and the online profile keys
// kept in "settings.ini".
//
// The game program reads and writes "settings.ini" too, so a save rewrites
// the file line by line and keeps everything it does not change: comments,
// blank lines, unknown keys and sections, their order and exact text. Only
// the line ends change: every line is written back ended by a single LF.
//
// Failures are std::runtime_error whose text is the player's sentence.
// Threads: a store has no locking; one thread uses it at a time. The free
// functions touch no shared state and are called from background tasks too.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace setup {

// The largest settings file read: a few KiB is usual, and one past this is
// damaged or not a settings file at all. It is treated as unreadable, so
// nothing is ever saved over it.
inline constexpr std::uint64_t settings_file_limit = 1 << 20;

// The text without leading and trailing blanks, tabs, CRs and LFs. Nothing
// else counts as white space.
std::string trim(const std::string& text);

// The section name of a header line, by the one rule every reader of the
// settings files uses: the trimmed line is at least 3 characters long, begins
// with "[" and ends with "]"; the name is everything between, not trimmed.
// std::nullopt for any other line. `trimmed` is a line after trim().
std::optional<std::string> section_header(const std::string& trimmed);

// The file a settings path finally names: the path itself, or, when it is a
// symbolic link (players keep settings in synced folders that way), the end
// of its chain of links, which need not exist. std::nullopt for a chain that
// loops or is too long. Saves and the settings reset write there, so the
// link stays and its target gets the change.
std::optional<std::filesystem::path> settings_file_target(const std::filesystem::path& path);

// Said when something that is not a file (a folder) stands where the
// settings file belongs: no retry and no other copy of the game can help.
inline constexpr const char* settings_not_writable =
    "Could not save your choices. The settings file cannot be written.";

// Replaces the whole content of `target` (through its links, as
// settings_file_target finds them) with `text`: written to an exclusive,
// locked temporary file beside the final target ("<name>.<counter>.new",
// owner-only on POSIX), flushed to disk, then renamed over it in one step and
// the folder flushed. The target keeps its old content on any failure and no
// temporary file stays behind.
// Throws "Could not save your choices. Check the available storage and try
// again." when the temporary file cannot be made, "Could not save your
// choices. The settings file cannot be written." when something that is not a
// file (a folder) stands at the target's place or its links loop, and "Could
// not update your settings. Close any other copy of the game and try again."
// when it cannot be put in place otherwise.
void write_settings_file(const std::filesystem::path& target, const std::string& text);

// 1 to 20 ASCII letters, digits, blanks, dots, underscores or hyphens, with
// no blank at either end.
bool valid_board_name(const std::string& text);

class Preferences {
public:
    using Section = std::map<std::string, std::string>;
    using Sections = std::map<std::string, Section>;

    // Reads the file once; a missing or unreadable file gives an empty store.
    // The store never reads the file again: build a new one to see changes
    // made since by others.
    explicit Preferences(std::filesystem::path file);

    // The value from the file as read plus this store's changes; `fallback`
    // when the section or key is absent (a present empty value gives "").
    std::string get(const std::string& section, const std::string& key, const std::string& fallback) const;

    // Records a change in memory; nothing is written before save().
    void set(const std::string& section, const std::string& key, const std::string& value);

    // Writes the pending changes into the file as it is on disk now, then
    // forgets them. On failure it throws and the store is as before (its
    // changes stay pending). To keep a live store untouched by a failed save,
    // copy it, set and save on the copy, then move the copy in.
    void save();

    // `current` (a file's whole text) with this store's pending changes
    // written in, exactly as save() would write it over that text. Pure.
    std::string rendered(const std::string& current) const;

    // True exactly when key in section "online" reads "true".
    bool online_enabled(const char* key) const;

    // --- Online profile keys of "settings.ini" ---

    // The leaderboard name to show and send: "board_name" of "online" when
    // valid, else "pilot" of "replays" when valid, else "".
    std::string leaderboard_name() const;

    // The score queue folder ("pending-scores/<automatic_scores>" beside the
    // file) while both upload switches read "true", "board_name" is valid and
    // the queue number is 1 to 20 digits; the empty path otherwise. Neither
    // created nor tested.
    std::filesystem::path score_queue() const;

    // Changes name and sharing together and saves at once. Turning sharing on
    // starts a new, empty score queue folder; turning it off writes "off" and
    // "false" to both switches. Throws "Enter a leaderboard name of up to 20
    // letters, numbers, spaces, dots, underscores or hyphens." for a bad
    // name (an empty name only goes with share off), a
    // std::filesystem::filesystem_error when the queue folder cannot be
    // made, or a save error; the store is then unchanged.
    void save_leaderboard_profile(bool share, const std::string& name);

    // First run only (none of "automatic_scores", "score_uploads",
    // "replay_uploads" holds a value): sharing off, onboarding "offer", the
    // current name kept. Throws what save_leaderboard_profile throws; its own
    // onboarding change then stays pending on this store.
    void initialize_leaderboard_defaults();

    Sections values;   // the file as read, with every set() applied
    Sections pending;  // only the changes since the last successful save()
    std::filesystem::path file;
};

}  // namespace setup
