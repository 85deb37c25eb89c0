// The library's folder naming: where a new recording or import goes.
#include "online/replay_library.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "shell/utf8_text.h"

namespace setup {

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

}  // namespace setup
