// The bounded whole-file read: a file at the limit is read whole, one byte
// more is refused, and every other refusal says which it is, with no bytes.
#include "base/whole_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using setup::read_whole_file;
using setup::WholeFile;
using testing_support::TempDir;
using testing_support::write_file;

TEST(WholeFile, ReadsUpToTheLimitAndRefusesPastIt) {
    struct Case {
        const char* what;
        std::string bytes;
        std::uint64_t limit;
        WholeFile::Outcome outcome;
    };
    const std::string binary("a\0b\r\nc\x1a", 7);
    const Case cases[] = {
        {"exactly the limit", binary, 7, WholeFile::Outcome::read},
        {"well under the limit", binary, 1 << 20, WholeFile::Outcome::read},
        {"one byte past the limit", binary, 6, WholeFile::Outcome::too_large},
        {"larger than the read buffer, at the limit", std::string(40000, 'x'), 40000, WholeFile::Outcome::read},
        {"larger than the read buffer, past the limit", std::string(40001, 'x'), 40000, WholeFile::Outcome::too_large},
        {"empty", "", 0, WholeFile::Outcome::read},
        {"empty, with room", "", 100, WholeFile::Outcome::read},
        {"one byte, no room", "x", 0, WholeFile::Outcome::too_large},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(dir / "file", c.bytes);
        const WholeFile file = read_whole_file(dir / "file", c.limit);
        EXPECT_EQ(file.outcome, c.outcome);
        EXPECT_EQ(static_cast<bool>(file), c.outcome == WholeFile::Outcome::read);
        EXPECT_EQ(file.bytes, c.outcome == WholeFile::Outcome::read ? c.bytes : "");
    }
}

TEST(WholeFile, AMissingPathAndAFolderAreToldApart) {
    TempDir dir;
    fs::create_directories(dir / "folder");
    write_file(dir / "plain", "text");
    const WholeFile missing = read_whole_file(dir / "missing", 100);
    EXPECT_EQ(missing.outcome, WholeFile::Outcome::missing);
    EXPECT_FALSE(missing);
    const WholeFile in_missing_folder = read_whole_file(dir / "no-folder" / "file", 100);
    EXPECT_EQ(in_missing_folder.outcome, WholeFile::Outcome::missing);
    const WholeFile folder = read_whole_file(dir / "folder", 100);
    EXPECT_EQ(folder.outcome, WholeFile::Outcome::not_a_file);
    EXPECT_EQ(folder.bytes, "");
}

// A file whose size says nothing of its content (the system's own status
// files give 0) is still read whole, and still stopped at the limit: the
// bound holds while reading, not only before.
TEST(WholeFile, TheLimitHoldsWhileReadingNotOnlyBySize) {
    const fs::path status = "/proc/self/status";
    std::error_code error;
    if (!fs::is_regular_file(status, error) || fs::file_size(status, error) != 0) {
        GTEST_SKIP() << "no status file that reports a size of 0 here";
    }
    const WholeFile whole = read_whole_file(status, 1 << 20);
    ASSERT_TRUE(whole);
    EXPECT_GT(whole.bytes.size(), 10u);
    const WholeFile cut = read_whole_file(status, 10);
    EXPECT_EQ(cut.outcome, WholeFile::Outcome::too_large);
    EXPECT_EQ(cut.bytes, "");
}

}  // namespace
