// The safe write on Windows: the replace goes through the wide-character
// calls, and a target another program holds open is not overwritten.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/preferences.h"
#include "base/utf8_text.h"
#include "support/temp_dir.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::write_file;

const std::string update_failed = "Could not update your settings. Close any other copy of the game and try again.";

// The names in `folder`, as UTF-8.
std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
        found.push_back(testing_support::utf8(entry.path().filename()));
    return found;
}

using testing_support::failure_of;

TEST(SafeWriteWindows, ReplacesATargetWithANonAsciiNameInANonAsciiFolder) {
    testing_support::TempDir dir;
    // Outside the ANSI code page: only the wide-character calls reach these names.
    const fs::path folder = dir / setup::utf8_path("Données ゲーム");
    const fs::path target = folder / setup::utf8_path("réglages 設定.ini");
    write_file(target, "old content, longer than the new one\r\n");
    setup::write_settings_file(target, "new\r\n");
    EXPECT_EQ(read_file(target), "new\r\n");
    EXPECT_EQ(entries(folder), std::vector<std::string>{"réglages 設定.ini"}) << "no temporary file is left";
}

TEST(SafeWriteWindows, ATargetOpenElsewhereKeepsItsContent) {
    testing_support::TempDir dir;
    const fs::path target = dir / "settings.ini";
    write_file(target, "kept");
    {
        // Another program reads the file and lets nobody delete or replace it.
        HANDLE other = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(other, INVALID_HANDLE_VALUE);
        EXPECT_EQ(failure_of([&] { setup::write_settings_file(target, "lost"); }), update_failed);
        CloseHandle(other);
    }
    EXPECT_EQ(read_file(target), "kept");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"settings.ini"});

    setup::write_settings_file(target, "replaced");
    EXPECT_EQ(read_file(target), "replaced") << "once the other program let go";
}

}  // namespace
