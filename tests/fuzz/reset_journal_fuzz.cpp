// The start-up recovery of a settings transaction (the settings reset's, or
// one with "pilot.ini") on any journal, copies and settings files. It never
// throws; a settings file ends as it was or as one of the folder's copies
// (never anything else); a file the journal does not name, and every file
// under a folder marked to be kept or without a journal, stays as it was;
// nothing but the settings files and the folder is left in the data folder;
// and a second start changes nothing more.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/settings_reset.h"
#include "fuzz_input.h"

namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 3> names = {"settings.ini", "launcher.ini", "pilot.ini"};

std::optional<std::string> contents(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(path, error))) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using State = std::array<std::optional<std::string>, 3>;

State state_of(const fs::path& data) {
    State state;
    for (std::size_t i = 0; i < names.size(); ++i) state[i] = contents(data / names[i]);
    return state;
}

// Whether the journal may name `name`: by name, or (for the reset's pair)
// by the bare copy number of journals of earlier launchers.
bool may_name(const std::string& journal, std::size_t index) {
    if (journal.find(names[index]) != std::string::npos) return true;
    if (index > 1) return false;
    for (std::size_t start = 0; start <= journal.size();) {
        std::size_t end = journal.find('\n', start);
        if (end == std::string::npos) end = journal.size();
        if (end - start == 1) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::uint8_t flags = input.byte();
    const bool journal_there = (flags & 1) != 0;
    const bool keep = (flags & 2) != 0;
    const std::uint8_t copies_there = input.byte();  // bit 2i: i.next, bit 2i+1: i.previous
    std::array<std::uint8_t, 3> how{};               // each file: absent, own text, i.next, i.previous
    for (auto& choice : how) choice = input.byte() % 4;
    const std::string journal = input.until('\x01');
    std::array<std::string, 6> copies;
    for (auto& copy : copies) copy = input.until('\x01');
    std::array<std::string, 3> own;
    for (auto& text : own) text = input.until('\x01');

    const fs::path folder_root = fuzz::fresh_folder();
    const fs::path data_folder = folder_root / "data";
    const fs::path reset = data_folder / ".settings-reset-123";
    fs::create_directories(reset);
    if (journal_there) fuzz::write_bytes(reset / "journal", journal);
    if (keep) fuzz::write_bytes(reset / ".keep", "");
    std::set<std::string> possible[3];
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t kind = 0; kind < 2; ++kind) {
            if (!(copies_there & (1u << (2 * i + kind)))) continue;
            fuzz::write_bytes(reset / (std::to_string(i) + (kind == 0 ? ".next" : ".previous")), copies[2 * i + kind]);
            for (auto& allowed : possible) allowed.insert(copies[2 * i + kind]);
        }
    }
    for (std::size_t i = 0; i < 3; ++i) {
        std::string text = own[i];
        if (how[i] == 2) text = copies[2 * i];
        if (how[i] == 3) text = copies[2 * i + 1];
        if (how[i] != 0) fuzz::write_bytes(data_folder / names[i], text);
    }

    const State before = state_of(data_folder);
    setup::recover_settings_reset(data_folder);
    const State after = state_of(data_folder);

    for (std::size_t i = 0; i < 3; ++i) {
        if (after[i] == before[i]) continue;
        FUZZ_CHECK(journal_there && !keep && may_name(journal, i));
        FUZZ_CHECK(!after[i] || possible[i].count(*after[i]) > 0);
    }
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(data_folder)) {
        const std::string name = entry.path().filename().string();
        FUZZ_CHECK(name == names[0] || name == names[1] || name == names[2] || name == reset.filename().string());
    }

    // The next start finds a settled set, or a folder kept for the player.
    setup::recover_settings_reset(data_folder);
    FUZZ_CHECK(state_of(data_folder) == after);
    return 0;
}
