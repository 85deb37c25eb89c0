#pragma once
// A practise set-up and its one-line text form, which is passed to the game
// after "--practise" and remembered in "launcher.ini". The game parses the
// same text: the format is shared with it.
#include <array>
#include <string>

namespace practise {

struct Options {
    int stage = 1;               // 1 to 6
    int ship = 1;                // 1 to 4, index into `ships` plus 1
    int rank = 24;               // start rank, 0 to 255
    int shot = 0;                // shot power, 0 to 5
    int bombs = 3;               // 0 to 99 in the text form
    int lives = 3;               // 1 to 10
    bool start_at_boss = false;  // else at the stage start
    bool repeat = true;          // after a clear or game over: same set-up again, else continue
};

// The ship names in order; the fourth is the extra ship.
inline constexpr std::array<const char*, 4> ships = {"Morrig", "Vantor", "Ilsen", "Imra"};

// Default start rank, [0] at the stage start and [1] at the boss, by stage 1 to 6.
inline constexpr std::array<std::array<int, 6>, 2> default_start_ranks = {{
    {24, 60, 88, 120, 154, 190},
    {36, 65, 97, 131, 160, 209},
}};

// The default start rank of a stage (1 to 6) and start point.
constexpr int default_rank(int stage, bool start_at_boss) {
    const int index = stage < 1 ? 0 : stage > 6 ? 5 : stage - 1;
    return default_start_ranks[start_at_boss ? 1 : 0][static_cast<std::size_t>(index)];
}

// "stage rank shot bombs lives stage|boss repeat|continue ship", for example
// the defaults "1 24 0 3 3 stage repeat 1". Values are written as they are.
std::string encode(const Options& options);

// Reads the text form into `options` and returns true only when all eight
// fields are present and in range and nothing follows; otherwise returns
// false and leaves `options` untouched.
bool decode(const std::string& text, Options& options);

}  // namespace practise
