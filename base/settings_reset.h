#pragma once
// Returning the game settings and control bindings of both editions to their
// defaults, as one small transaction over "settings.ini" and "launcher.ini".
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace setup {

// Removes from "settings.ini" and "launcher.ini" in `data_folder` every line
// that sets a game, display, sound, touch or control setting, and puts the
// default difficulty and volume lines under the first "[game]" and
// "[audio]" headers of "settings.ini" (adding the sections when missing).
// Every other byte of both files stays, line endings included; "pilot.ini"
// is never touched. A file that is a symbolic link is read and replaced at
// its final target, as a save does. Both rewritten files are prepared in a
// locked scratch folder ".settings-reset-<counter>" in the data folder, with
// a journal of the files being replaced, and put in place by the safe write
// only if neither changed since it was read; a failure puts back what was
// already replaced. When nothing would change, nothing is written.
//
// Throws std::runtime_error with the player's sentence, or passes on a
// std::filesystem::filesystem_error with the library's own description. When
// a restore fails, the scratch folder stays (marked to be kept) and the
// sentence names it. Interface thread; blocks until both files are written.
void reset_game_settings(const std::filesystem::path& data_folder);

// At start-up, before the clean-up of leftovers: a reset (or any other
// replace_settings_together) killed between its replacements left one file
// new and one old. From each unheld reset
// folder's journal and copies this finishes such a reset (when the other file
// is still as the reset found it) or undoes it, so the pair is both old or
// both new (a file someone else rewrote since is theirs and stays); the
// folder is then left for the clean-up. A folder it cannot settle (a file to
// put back cannot be written) is marked to be kept with its copies. Never
// throws.
void recover_settings_reset(const std::filesystem::path& data_folder);

// Points where tests step in to play another program touching the files at
// the worst moment. Not for the launcher's own use.
struct ResetProbe {
    // Right after the scratch folder was created.
    std::function<void(const std::filesystem::path& reset_folder)> folder_created;
    // Right before a prepared file (0 settings.ini, 1 launcher.ini) is
    // compared with its first reading and replaced; the journal is written.
    std::function<void(const std::filesystem::path& reset_folder, int file_index)> before_commit;
};
void reset_game_settings(const std::filesystem::path& data_folder, const ResetProbe& probe);

// One file of a settings transaction: its name in the data folder
// ("settings.ini", "launcher.ini" or "pilot.ini") and its new content made
// from the current one ("" when the file is missing).
struct SettingsChange {
    std::string name;
    std::function<std::string(const std::string& current)> next;
};

// The reset's transaction for any set of the settings files: all of them
// get their new content, or all stay (or are put back) as they were, with
// the same scratch folder, journal, checks, recovery at start-up and
// failures as the reset above. The probe's file_index is the position in
// `changes`. Interface thread; blocks until every file is written.
void replace_settings_together(const std::filesystem::path& data_folder, const std::vector<SettingsChange>& changes,
                               const ResetProbe& probe = {});

namespace reset_detail {

// The reset's new text of one file's content ("" for a missing file);
// `launcher` for "launcher.ini", which loses its two display overrides and
// gets no default lines.
std::string without_overrides(const std::string& content, bool launcher);

}  // namespace reset_detail

}  // namespace setup
