#pragma once
// Folder and file names of the replay library kept under the data folder's
// "replays": one folder per recording or import, named after the local time
// it was made, holding one file named like the folder plus ".vkr".
#include <filesystem>
#include <string>
#include <vector>

namespace setup {

// The folder name of a recording or import made at this local time:
// "%Y-%m-%d %H.%M.%S", then " Ostrevan", else " ST-V" for the arcade
// edition, else " Saturn", then " Imra" with the extra ship.
std::string replay_stamp(int year, int month, int day, int hour, int minute, int second, bool arcade, bool imra,
                         bool ostrevan);

// Creates one new folder in `replays` (which must exist) named `stamp`, or,
// when that name is taken by anything, `stamp` + " (2)", " (3)" and so on.
// Returns the name it created. Throws std::filesystem::filesystem_error when
// a folder cannot be created for another reason than its name being taken.
std::string create_replay_folder(const std::filesystem::path& replays, const std::string& stamp);

// A new library recording: creates "replays" under the data folder `root`
// (with missing parents) and in it a new folder named by `replay_stamp` for
// the local time now; returns that folder / (its name + ".vkr"), a file not
// yet written. Throws std::filesystem::filesystem_error when a folder cannot
// be created, and std::runtime_error when the clock cannot be read.
std::filesystem::path new_replay(const std::filesystem::path& root, bool arcade, bool imra, bool ostrevan);

// What a scan of the library found. A folder that could not be read ends
// the scan: `complete` is then false and `replays` holds what was listed
// before it.
struct LibraryScan {
    std::vector<std::filesystem::path> replays{};
    bool complete = true;
};

// Lists the library under the data folder `root`, newest first (see
// `sort_replays`): every "replays/<stamp>/<stamp>.vkr" that is a regular
// file, and every regular ".vkr" file in a folder of "replays/online". Other
// files (a loose ".vkr" in "replays", a stamp folder's file under another
// name) are not part of the library. A missing "replays" is an empty library.
LibraryScan scan_replays(const std::filesystem::path& root);

// Descending path order, element by element, each element compared as text
// by code unit: with the stamp names the newest recording comes first, and
// "replays/online" (a letter after the stamps' leading digit) before them.
void sort_replays(std::vector<std::filesystem::path>& replays);

// The selection after a scan: `selected` while it is still listed, else the
// first listed replay, else empty.
std::filesystem::path repair_selection(const std::filesystem::path& selected,
                                       const std::vector<std::filesystem::path>& replays);

// Whether `replay` is a run saved from the leaderboards: a file in a folder
// of the data folder's "replays/online". Such runs are the service's own and
// are not shared again.
bool online_run(const std::filesystem::path& replay, const std::filesystem::path& root);

}  // namespace setup
