// The library's folder naming (where a new recording or import goes) and
// the scan that lists it.
#include "online/replay_library.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "base/utf8_text.h"

namespace setup {

namespace {

namespace fs = std::filesystem;

// The type of what `path` names, links followed; not_found, with no error,
// for nothing there (a broken link, a path through a file). Empty when the
// path could not be examined.
std::optional<fs::file_type> followed_type(const fs::path& path) {
    std::error_code error;
    const fs::file_status state = fs::status(path, error);
    if (state.type() == fs::file_type::not_found) return fs::file_type::not_found;
    if (error) return std::nullopt;
    return state.type();
}

// Every regular ".vkr" file in each folder of "replays/online", whatever its
// name: the service's runs are named after their pilot and score. False when
// something could not be read.
bool list_online(const fs::path& online, std::vector<fs::path>& replays) {
    std::error_code error;
    for (fs::directory_iterator run(online, error); !error && run != fs::directory_iterator(); run.increment(error)) {
        const auto run_type = followed_type(run->path());
        if (!run_type) return false;
        if (*run_type != fs::file_type::directory) continue;
        for (fs::directory_iterator file(run->path(), error); !error && file != fs::directory_iterator();
             file.increment(error)) {
            if (file->path().extension() != ".vkr") continue;
            const auto file_type = followed_type(file->path());
            if (!file_type) return false;
            if (*file_type == fs::file_type::regular) replays.push_back(file->path());
        }
        if (error) return false;
    }
    return !error;
}

// The recording of a stamp folder: "<stamp>/<stamp>.vkr" when that is a
// regular file. Anything else by the folder's name (a loose file, a folder
// without its recording) is simply not listed. False when the path could not
// be examined.
bool list_recording(const fs::path& folder, std::vector<fs::path>& replays) {
    fs::path name = folder.filename();
    name += ".vkr";
    const auto file = folder / name;
    const auto type = followed_type(file);
    if (!type) return false;
    if (*type == fs::file_type::regular) replays.push_back(file);
    return true;
}

}  // namespace

std::string replay_stamp(int year, int month, int day, int hour, int minute, int second, bool arcade, bool imra,
                         bool ostrevan) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d.%02d.%02d", year, month, day, hour, minute, second);
    std::string stamp = text;
    stamp += ostrevan ? " Ostrevan" : arcade ? " ST-V" : " Saturn";
    if (imra) stamp += " Imra";
    return stamp;
}

std::string create_replay_folder(const std::filesystem::path& replays, const std::string& stamp) {
    for (unsigned long long n = 1;; ++n) {
        const std::string name = n == 1 ? stamp : stamp + " (" + std::to_string(n) + ")";
        const auto folder = replays / utf8_path(name);
        std::error_code error;
        if (std::filesystem::create_directory(folder, error)) return name;
        // A name already taken, by a folder or by anything else, moves on to
        // the next number; any other failure would repeat for every number.
        if (error && error != std::errc::file_exists) {
            throw std::filesystem::filesystem_error("cannot create the replay folder", folder, error);
        }
    }
}

std::filesystem::path new_replay(const std::filesystem::path& root, bool arcade, bool imra, bool ostrevan) {
    const auto replays = root / "replays";
    std::filesystem::create_directories(replays);

    SDL_Time now = 0;
    SDL_DateTime local{};
    if (!SDL_GetCurrentTime(&now) || !SDL_TimeToDateTime(now, &local, true)) {
        throw std::runtime_error("Could not read the clock to name the recording.");
    }
    const std::string name =
        create_replay_folder(replays, replay_stamp(local.year, local.month, local.day, local.hour, local.minute,
                                                   local.second, arcade, imra, ostrevan));
    return replays / utf8_path(name) / utf8_path(name + ".vkr");
}

LibraryScan scan_replays(const fs::path& root) {
    LibraryScan scan;
    const auto library = root / "replays";
    std::error_code error;
    const fs::file_status state = fs::status(library, error);
    if (state.type() == fs::file_type::not_found) return scan;
    if (error) {
        scan.complete = false;
        return scan;
    }
    if (!fs::is_directory(state)) return scan;

    for (fs::directory_iterator entry(library, error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        // A link to a folder counts as that folder.
        const auto type = followed_type(entry->path());
        bool listed = type.has_value();
        if (listed && entry->path().filename() == "online" && *type == fs::file_type::directory) {
            listed = list_online(entry->path(), scan.replays);
        } else if (listed) {
            listed = list_recording(entry->path(), scan.replays);
        }
        if (!listed) {
            scan.complete = false;
            break;
        }
    }
    if (error) scan.complete = false;
    sort_replays(scan.replays);
    return scan;
}

void sort_replays(std::vector<fs::path>& replays) {
    // path::compare goes element by element, each by its code units.
    std::sort(replays.begin(), replays.end(), [](const fs::path& a, const fs::path& b) { return a.compare(b) > 0; });
}

fs::path repair_selection(const fs::path& selected, const std::vector<fs::path>& replays) {
    if (std::find(replays.begin(), replays.end(), selected) != replays.end()) return selected;
    return replays.empty() ? fs::path() : replays.front();
}

bool online_run(const fs::path& replay, const fs::path& root) {
    return replay.parent_path().parent_path() == root / "replays" / "online";
}

}  // namespace setup
