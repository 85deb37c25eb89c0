#pragma once
// Folder and file names of the replay library kept under the data folder's
// "replays": one folder per recording or import, named after the local time
// it was made, holding one file named like the folder plus ".vkr".
#include <filesystem>
#include <string>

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

}  // namespace setup
