// The arcade import on a full disk, made by capping the size of the files a
// death-test child may write (setrlimit).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/arcade_zips.h"
#include "import/arcade.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using arcade::Files;
using testing_support::write_file;

// Runs in a death-test child: imports with the size of any written file
// capped, prints the failure and exits with the step reached.
[[noreturn]] void import_with_file_limit(const Files& files, const fs::path& stv, rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);  // make the write fail instead of killing the process
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    disc::Progress progress;
    std::string failure;
    try {
        arcade::import(files, stv, progress);
    } catch (const std::runtime_error& error) {
        failure = error.what();
    }
    std::fputs(failure.c_str(), stderr);
    std::_Exit(progress.step.load());
}

TEST(ArcadeImport, FullDiskGivesItsSentence) {
    testing_support::TempDir dir;
    fixtures::write_arcade_images(dir / "source");
    write_file(dir / "data" / "stv" / "notes.txt", "kept");
    Files files;
    files.folder = dir / "source";
    // The child may write no file beyond 1 MiB: the cartridge cannot be saved.
    EXPECT_EXIT(import_with_file_limit(files, dir / "data" / "stv", 1 << 20), ::testing::ExitedWithCode(0),
                "Cannot save arcade files\\. Free 25 MB and retry\\.");
    // No staging folder is left behind, and the destination is as it was.
    for (const auto& entry : fs::directory_iterator(dir / "data")) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("arcade-import-")) << entry.path();
    }
    std::vector<std::string> installed;
    for (const auto& entry : fs::recursive_directory_iterator(dir / "data" / "stv")) {
        installed.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(installed, std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(testing_support::read_file(dir / "data" / "stv" / "notes.txt"), "kept");
}

}  // namespace
