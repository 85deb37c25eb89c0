// The stamp by which the checks tell a changed file: a rewrite at the same
// size moments after the first write must still change it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "import/file_stamp.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::write_file;

TEST(FileStamp, ARewriteAtTheSameSizeWithinASecondChangesIt) {
    TempDir dir;
    const fs::path file = dir / "track07.bin";
    write_file(file, std::string(4096, 'a'));
    const auto first = disc::file_stamp(file);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->first, 4096u);

    // Past the file system's clock tick, well inside one second.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    write_file(file, std::string(4096, 'b'));
    const auto second = disc::file_stamp(file);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->first, 4096u);
    EXPECT_NE(second->second, first->second);
    EXPECT_EQ(disc::file_stamp(file), second) << "an unchanged file keeps its stamp";
}

TEST(FileStamp, NoneForAMissingFileOrAFolder) {
    TempDir dir;
    fs::create_directories(dir / "folder");
    EXPECT_FALSE(disc::file_stamp(dir / "missing.bin"));
    EXPECT_FALSE(disc::file_stamp(dir / "folder"));
}

}  // namespace
