#include "base/windows_process_text.h"

#include <algorithm>

namespace setup {

namespace {

void append_argument(std::string& line, const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
        line += argument;
        return;
    }
    line += '"';
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: there each one is doubled
        // and the quote itself escaped.
        line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    // Before the closing quote, so that it is not escaped.
    line.append(backslashes * 2, '\\');
    line += '"';
}

std::string upper_name(const std::string& entry) {
    std::string name = entry.substr(0, entry.find('=', 1));
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

}  // namespace

std::string windows_command_line(const char* const* args) {
    std::string line;
    for (const char* const* arg = args; arg != nullptr && *arg != nullptr; ++arg) {
        if (arg != args) line += ' ';
        append_argument(line, *arg);
    }
    return line;
}

std::string windows_environment_block(std::vector<std::string> entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const std::string& a, const std::string& b) { return upper_name(a) < upper_name(b); });
    std::string block;
    for (const auto& entry : entries) {
        block += entry;
        block += '\0';
    }
    // An empty block still needs its two ending zeros.
    if (entries.empty()) block += '\0';
    block += '\0';
    return block;
}

}  // namespace setup
