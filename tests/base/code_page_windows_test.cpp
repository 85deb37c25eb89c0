// The process's active code page under Windows. The application manifest
// makes it UTF-8 in the launcher and in these test programs (they link the
// same manifest), so that narrow calls, the C runtime's among them, take a
// player's folder names even where they lie outside the system's ANSI code
// page. The names here are outside every single-byte one.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/game_process.h"
#include "base/preferences.h"
#include "base/utf8_text.h"
#include "import/file_stamp.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::utf8;

const std::string folder_name =
    "\xD0\x98\xD0\xB3\xD1\x80\xD0\xBE\xD0\xBA \xE7\x8E\xA9\xE5\xAE\xB6 \xC5\xBD";  // Игрок 玩家 Ž
const std::string file_name = "\xE8\xA8\xAD\xE5\xAE\x9A \xD1\x91\xD0\xB6.ini";     // 設定 ёж.ini

// The application manifest of a program file (nullptr: this one), as
// embedded: resource 1 of the manifest type.
std::string manifest_of(const fs::path& program) {
    HMODULE module = program.empty() ? GetModuleHandleW(nullptr)
                                     : LoadLibraryExW(program.c_str(), nullptr,
                                                      LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) return "cannot open " + utf8(program);
    std::string text = "no manifest in " + utf8(program);
    if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
        HGLOBAL loaded = LoadResource(module, found);
        const auto* bytes = static_cast<const char*>(LockResource(loaded));
        if (bytes != nullptr) text.assign(bytes, SizeofResource(module, found));
    }
    if (!program.empty()) FreeLibrary(module);
    return text;
}

TEST(ActiveCodePage, IsUtf8AndTheLaunchersCarryTheSameManifest) {
    EXPECT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));

    const std::string own = manifest_of({});
    EXPECT_NE(own.find(">UTF-8</activeCodePage>"), std::string::npos) << own;
    EXPECT_NE(own.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos) << own;
    const fs::path build = setup::utf8_path(VOSCA_BUILD_DIR);
    EXPECT_EQ(manifest_of(build / "install" / "vosca-kelpa-launcher.exe"), own);
    EXPECT_EQ(manifest_of(build / "test-install" / "vosca-kelpa-launcher-test.exe"), own);
}

TEST(ActiveCodePage, NarrowCallsTakeNamesOutsideTheSystemCodePage) {
    TempDir dir;
    const fs::path folder = dir / setup::utf8_path(folder_name);
    const std::string narrow_folder = utf8(folder);
    ASSERT_TRUE(CreateDirectoryA(narrow_folder.c_str(), nullptr)) << GetLastError();
    EXPECT_TRUE(fs::is_directory(folder)) << "the wide name is the one meant";

    const std::string narrow_file = narrow_folder + "\\" + file_name;
    std::FILE* out = std::fopen(narrow_file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("[Game]\n", out);
    std::fclose(out);
    EXPECT_EQ(read_file(folder / setup::utf8_path(file_name)), "[Game]\n");

    HANDLE file = CreateFileA(narrow_file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    CloseHandle(file);

    // Names come back from the system as UTF-8 too.
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((narrow_folder + "\\*.ini").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE) << GetLastError();
    FindClose(search);
    EXPECT_EQ(std::string(found.cFileName), file_name);
}

TEST(ActiveCodePage, TheLaunchersPathsWorkInSuchFolders) {
    TempDir dir;
    const fs::path folder = dir / setup::utf8_path(folder_name);
    fs::create_directories(folder);

    // The settings store.
    const fs::path settings = folder / setup::utf8_path(file_name);
    {
        setup::Preferences store(settings);
        store.set("Game", "Name", folder_name);
        store.save();
    }
    EXPECT_EQ(setup::Preferences(settings).get("Game", "Name", ""), folder_name);
    EXPECT_NE(read_file(settings).find(folder_name), std::string::npos) << "kept as UTF-8 in the file";

    // The importers' stamps of the player's files.
    const auto stamp = disc::file_stamp(settings);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->first, fs::file_size(settings));

    // The game's working folder, arguments and log.
    const fs::path log = folder / "last-game.log";
    std::unique_ptr<SDL_IOStream, decltype(&SDL_CloseIO)> stream(SDL_IOFromFile(utf8(log).c_str(), "wb"), &SDL_CloseIO);
    ASSERT_TRUE(stream);
    const std::string settings_arg = utf8(settings);
    const char* args[] = {VOSCA_TEST_CHILD, "cwd", "args", settings_arg.c_str(), folder_name.c_str(), nullptr};
    setup::GameProcess::Options options;
    options.args = args;
    options.working_directory = utf8(folder);
    options.standard_error = stream.get();
    auto process = setup::GameProcess::start(options);
    ASSERT_TRUE(process);
    int code = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!process->ended(code) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(code, 0);
    stream.reset();
    EXPECT_EQ(read_file(log), utf8(folder) + "\n[" + settings_arg + "]\n[" + folder_name + "]\n");
}

}  // namespace
