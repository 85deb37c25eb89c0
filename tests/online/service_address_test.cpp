/*
 * Checks which replay ids are accepted, how the share link prefix is built from the server
 * address, and which built files hold the code that lets tests move that address. The first two
 * tests call the functions in process, while the last reads archives and the launcher as raw bytes
 * and searches them for names. The address is shared state, so the test that moves it puts it back
 * at its end.
 */
#include "online/service_address.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/platform.h"
#include "support/temp_dir.h"
#include "tables/test/online_seams.h"

namespace {

TEST(ReplayId, OnlyThirtyTwoLowercaseHexDigits) {
    const std::string good = "0123456789abcdef0123456789abcdef";
    EXPECT_TRUE(setup::valid_id(good));
    // From the upper case row on, the texts are all 32 characters long, so the length cannot
    // refuse them and the character check has to.
    const struct {
        std::string text;
        const char* why;
    } refused[] = {
        {"", "empty"},
        {good.substr(1), "31 characters"},
        {good + "0", "33 characters"},
        {"0123456789ABCDEF0123456789abcdef", "upper case"},
        {"0123456789abcdeg0123456789abcdef", "a letter past f"},
        {"0123456789abcdef0123456789abcde ", "a trailing blank"},
        {std::string("0123456789abcdef0123456789abcde\0", 32), "a NUL byte"},
    };
    for (const auto& r : refused) EXPECT_FALSE(setup::valid_id(r.text)) << r.why;
}

TEST(ServiceAddress, TheShareLinkPrefixFollowsTheAddressATestPointsAt) {
    // The prefix is compared before and after the move, so a prefix computed once and kept would
    // fail the later check.
    const std::string before = setup::replay_server();
    EXPECT_EQ(setup::replay_prefix(), before + "/r/");
    setup::test_seams::point_replay_server("https://127.0.0.1:4711");
    EXPECT_EQ(setup::replay_server(), "https://127.0.0.1:4711");
    EXPECT_EQ(setup::replay_prefix(), "https://127.0.0.1:4711/r/");
    setup::test_seams::point_replay_server(before);
}

TEST(ServiceAddress, OnlyTestBuildsCarryTheAddressSeam) {
    const std::filesystem::path build(VOSCA_BUILD_DIR);
    const std::string shipped_tables = testing_support::read_file(build / "tables" / "libvosca_tables_shipped.a");
    const std::string test_tables = testing_support::read_file(build / "tables" / "libvosca_tables_test.a");
    const std::string launcher = testing_support::read_file(
        build / "install" / (std::string("vosca-kelpa-launcher") + setup::executable_suffix));
    // The variable's name is what the seam reads and the seam functions are
    // how tests move it; the shipped launcher links the constant instead.
    EXPECT_NE(test_tables.find("VOSCA_TEST_SERVICE"), std::string::npos);
    // A plain search finds a function in an archive because its mangled symbol still contains the
    // bare name.
    EXPECT_NE(test_tables.find("point_replay_server"), std::string::npos);
    EXPECT_NE(shipped_tables.find("https://scores.voscakelpa.example"), std::string::npos);
    for (const std::string* bytes : {&shipped_tables, &launcher}) {
        EXPECT_EQ(bytes->find("VOSCA_TEST_SERVICE"), std::string::npos);
        EXPECT_EQ(bytes->find("point_replay_server"), std::string::npos);
        EXPECT_EQ(bytes->find("use_curl_program"), std::string::npos);
    }
}

}  // namespace
