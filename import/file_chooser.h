#pragma once
// What the in-launcher file chooser lists and how it saves a replay copy, as
// plain functions of paths and purposes, so that they are pinned by tests and
// the chooser (import/file_chooser.cpp) only draws and dispatches.
//
// Contract: any thread; nothing here throws for a file-system failure: a
// folder that cannot be read gives a listing marked failed, an entry that
// cannot be examined (a broken or looping link, an entry that vanished) is
// left out, and a copy reports how it ended.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"

namespace setup::chooser {

// One listed entry.
struct FileChoice {
    std::filesystem::path path;  // the entry's full path
    bool folder = false;         // a directory, links followed
};

// Whether a regular file of this name is listed for the purpose, in any
// letter case: the two arcade ZIPs by their exact names, the disc images and
// replays by their extensions; folder purposes list no files.
bool lists_file(FileDialog purpose, const std::filesystem::path& name);

// The chooser's order: folders before files, each group by the UTF-16 code
// units of the file names, case-sensitive ("Zeta" before "alpha"), the same
// on every system. Names that are not valid UTF-8 still sort, byte by byte.
bool comes_before(const FileChoice& a, const FileChoice& b);

struct Listing {
    std::vector<FileChoice> entries;  // sorted by comes_before
    bool failed = false;              // the folder could not be opened or read to its end
};

// The folders and the files of the purpose inside `folder`, no descent. A
// failure mid-way keeps what was read before it.
Listing list(const std::filesystem::path& folder, FileDialog purpose);

// The folder as the chooser keeps it: without a trailing separator, so that
// its parent is the folder above ("/home/player/" becomes "/home/player").
// A root stays as it is.
std::filesystem::path listed_form(const std::filesystem::path& folder);

// Whether "Up a folder" leads anywhere: the parent differs from the folder,
// which it does not at a root.
bool has_parent(const std::filesystem::path& folder);

// The roots the chooser offers at a root, as the player reads them: on
// Windows each drive letter whose root ("C:/") is a directory, queried anew
// on every call; elsewhere none, since the one root is reached by going up.
std::vector<std::string> drive_roots();

enum class CopyResult {
    copied,
    exists,  // `to` was there already, or appeared while the copy was written: it is left as it was
    failed,  // anything else: the source could not be read or the folder not written
};

// Copies `from` byte for byte to the new file `to`, never replacing a file:
// the bytes go into a temporary file beside `to`, which is then linked or
// renamed to `to` by a call that refuses an existing name, so `to` is either
// absent or whole. The temporary file is removed on every path out.
// `before_placing` runs once the temporary file is complete, just before it
// is put in place: a seam for tests.
CopyResult copy_new_file(const std::filesystem::path& from, const std::filesystem::path& to,
                         const std::function<void()>& before_placing = {});

}  // namespace setup::chooser
