#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/preferences.h"
#include "support/temp_dir.h"

namespace {

TEST(SafeWritePosix, TheWrittenFileIsTheOwnersOnly) {
    testing_support::TempDir dir;
    // Both a new file and a replaced one: the mode comes from the temporary file.
    for (int round = 0; round < 2; ++round) {
        setup::write_settings_file(dir / "pilot.ini", "token=secret\n");
        struct stat info {};
        ASSERT_EQ(::stat((dir / "pilot.ini").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << "round " << round;
    }
}

}  // namespace
