/*
 * Writes a practise set-up as one line of eight space-separated words and reads it back. Both
 * directions must keep the same field order, with the ship last.
 */
#include "launch/practise.h"

#include <sstream>

namespace practise {

std::string encode(const Options& options) {
    std::ostringstream out;
    // Nothing is range-checked here, so a set-up outside the limits in decode is still written but
    // is refused on reading.
    out << options.stage << ' ' << options.rank << ' ' << options.shot << ' ' << options.bombs << ' ' << options.lives
        << ' ' << (options.start_at_boss ? "boss" : "stage") << ' ' << (options.repeat ? "repeat" : "continue") << ' '
        << options.ship;
    return out.str();
}

bool decode(const std::string& text, Options& options) {
    std::istringstream in(text);
    Options read;
    std::string start_word;
    std::string clear_word;
    if (!(in >> read.stage >> read.rank >> read.shot >> read.bombs >> read.lives >> start_word >> clear_word >>
          read.ship))
        return false;
    // A ninth word fails the whole text, and so does a glued tail: a ship of "1x" reads as 1 and
    // leaves "x" here.
    std::string extra;
    if (in >> extra) return false;

    const auto within = [](int value, int low, int high) { return value >= low && value <= high; };
    if (!within(read.stage, 1, 6) || !within(read.ship, 1, 4) || !within(read.rank, 0, 255) ||
        !within(read.shot, 0, 5) || !within(read.bombs, 0, 99) || !within(read.lives, 1, 10))
        return false;
    if (start_word != "stage" && start_word != "boss") return false;
    if (clear_word != "repeat" && clear_word != "continue") return false;

    read.start_at_boss = start_word == "boss";
    read.repeat = clear_word == "repeat";
    options = read;
    return true;
}

}  // namespace practise
