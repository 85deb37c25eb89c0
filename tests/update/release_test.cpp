/*
 * Pins down the text formats an update depends on: version numbers, the release manifest, the
 * release notes, the addresses built from a version and the installed VERSION file. Table rows
 * feed the parsers, with manifest rows put together by record() and refusals turned into
 * comparable text by failure_of(). The parsers report bad input differently: version() gives
 * nullopt, parse_release_notes() an empty list, and newer_package() throws std::runtime_error.
 */
#include "update/release.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

using setup::update_detail::Version;
using setup::update_detail::version;

// Names are compared exactly: the same name in lower case counts as another installation's package
// in the refusals table.
const std::string package = "Vosca-Kelpa-Ostrevan-Edition-Windows-x64.exe";
// A valid hash is 64 lowercase hexadecimal digits; the refusals table shows that 63 digits, or a
// capital A as the last one, are refused.
const std::string hash(64, 'a');

// The defaults make a valid record, so a test spoils one field and leaves the rest good:
// record(package, "0") differs from a good record in its size alone.
std::string record(const std::string& file, const std::string& size = "1000", const std::string& sha = hash) {
    return file + " " + size + " " + sha + "\n";
}

// Drops the result of newer_package(), so "no failure" covers both an offered package and nothing
// newer. An exception of another type is not caught here and fails the test.
std::string failure_of(const std::string& manifest, const std::string& installed = "0.4.58") {
    try {
        setup::newer_package(manifest, installed, package);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no failure";
}

// A version is exactly three decimal parts with nothing around them. A part may be 0 but may not
// start with 0 otherwise, and must fit 32 bits: 4294967295 passes, 4294967296 is refused rather
// than wrapped to 0.
TEST(ReleaseVersion, GrammarTable) {
    struct Case {
        const char* text;
        std::optional<Version> parsed;
    };
    const Case cases[] = {
        {"0.4.58", Version{0, 4, 58}},
        {"0.0.0", Version{0, 0, 0}},
        {"4294967295.4294967295.4294967295", Version{4294967295u, 4294967295u, 4294967295u}},
        {"0", std::nullopt},
        {"00.4.58", std::nullopt},
        {"0.04.58", std::nullopt},
        {"0.4", std::nullopt},
        {"0.4.58.1", std::nullopt},
        {"0.4.", std::nullopt},
        {"1..3", std::nullopt},
        {".1.2", std::nullopt},
        {"+1.2.3", std::nullopt},
        {"-1.2.3", std::nullopt},
        {"v1.2.3", std::nullopt},
        {"1.2.3 ", std::nullopt},
        {" 1.2.3", std::nullopt},
        {"4294967296.0.0", std::nullopt},
        {"99999999999999999999999.0.0", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(version(c.text), c.parsed) << c.text;
}

// As text "0.4.100" would sort before "0.4.58", because '1' is less than '5'; as numbers 100 is
// greater than 58.
TEST(ReleaseVersion, OrderIsNumericByPart) {
    EXPECT_LT(*version("0.4.58"), *version("0.4.100"));
    EXPECT_LT(*version("0.4.58"), *version("0.10.0"));
    // An earlier part outweighs all later ones, however large they are.
    EXPECT_LT(*version("0.99.99"), *version("1.0.0"));
}

TEST(ReleaseManifest, OffersTheNewerPackageOfThisInstallation) {
    // The other installation's record comes first and differs in name, size and hash, so stopping
    // at the first record or mixing fields of two records would show.
    const auto taken = setup::newer_package(
        "0.4.100\n" + record("Other.zip", "7", std::string(64, 'b')) + record(package, "123456"), "0.4.58", package);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->version, "0.4.100");
    EXPECT_EQ(taken->file, package);
    EXPECT_EQ(taken->size, 123456u);
    EXPECT_EQ(taken->sha256, hash);

    // Line structure means nothing: tabs, blanks and line ends all separate.
    const auto spread = setup::newer_package("\t0.4.100  " + package + "\n\n123456\t \r\n" + hash, "0.4.58", package);
    ASSERT_TRUE(spread);
    EXPECT_EQ(*spread, *taken);
}

// Having nothing newer is an ordinary outcome: the result is empty and nothing is thrown.
TEST(ReleaseManifest, SameOrOlderReleaseOffersNothing) {
    EXPECT_FALSE(setup::newer_package("0.4.58 " + record(package), "0.4.58", package));
    EXPECT_FALSE(setup::newer_package("0.4.57 " + record(package), "0.4.58", package));
}

TEST(ReleaseManifest, RefusalsTable) {
    const std::string newer = "0.5.0\n";
    struct Case {
        std::string manifest;
        // The installed version goes through the same grammar, so "0.4" is refused with the same
        // message as a bad manifest version.
        std::string installed;
        std::string message;
    };
    // The byte order mark is a separate literal because a hex escape takes in every hexadecimal
    // digit after it: written in one piece, \xBF and the 0 of "0.5.0" would merge into one escape.
    const Case cases[] = {
        {"", "0.4.58", "Invalid release version."},
        {"\xEF\xBB\xBF"
         "0.5.0 " +
             record(package),
         "0.4.58", "Invalid release version."},
        {newer + record(package), "0.4", "Invalid release version."},
        {newer, "0.4.58", "This release has no package for your installation."},
        {newer + record("Other.exe"), "0.4.58", "This release has no package for your installation."},
        {newer + record("vosca-kelpa-ostrevan-edition-windows-x64.exe"), "0.4.58",
         "This release has no package for your installation."},
        {newer + record(package, "0"), "0.4.58", "Invalid release details."},
        {newer + record(package, "536870913"), "0.4.58", "Invalid release details."},
        {newer + record(package, "-5"), "0.4.58", "Invalid release details."},
        {newer + record(package, "1000", std::string(63, 'a')), "0.4.58", "Invalid release details."},
        {newer + record(package, "1000", std::string(63, 'a') + "A"), "0.4.58", "Invalid release details."},
        // A bad record of another installation, before or after the wanted one, still refuses.
        {newer + record("Other.exe", "0") + record(package), "0.4.58", "Invalid release details."},
        {newer + record(package) + record("Other.exe", "1000", "xyz"), "0.4.58", "Invalid release details."},
        {newer + record(package) + "Cut.exe", "0.4.58", "Invalid release details."},
        {newer + record(package) + record(package), "0.4.58", "Ambiguous release details."},
        // Checked records are trusted before the version decides: same release, still refused.
        {"0.4.58 " + record(package, "0"), "0.4.58", "Invalid release details."},
    };
    for (const auto& c : cases) EXPECT_EQ(failure_of(c.manifest, c.installed), c.message) << c.manifest;
    // 536870912 is 512 * 1024 * 1024, the largest size accepted; the table refuses one more.
    EXPECT_NO_THROW(setup::newer_package(newer + record(package, "536870912"), "0.4.58", package));
}

TEST(ReleaseNotes, FormatTable) {
    using Notes = std::vector<std::string>;
    // With its "- " this line is 240 characters long, the longest allowed. The table adds one x to
    // reach 241, and the whole text is then refused.
    const std::string n240 = "- " + std::string(238, 'x');
    struct Case {
        std::string text;
        Notes notes;
    };
    // Two to four notes are accepted; one or five give an empty list. A single bad line also
    // discards the good ones, so a caller gets all the notes or none. Blank lines are skipped.
    const Case cases[] = {
        {"- One\r\n- Two\r\n", {"One", "Two"}},
        {"- One\n\n\n- Two", {"One", "Two"}},
        {"\n- One\n- Two\n- Three\n- Four\n\n", {"One", "Two", "Three", "Four"}},
        {"- Only one\n", {}},
        {"- 1\n- 2\n- 3\n- 4\n- 5\n", {}},
        {"-One\n- Two\n", {}},
        {"- \n- Two\n", {}},
        {"- One\twith a tab\n- Two\n", {}},
        {"- One\x7f\n- Two\n", {}},
        {"- Caf\xC3\xA9\n- \xE6\x96\xB0\xE3\x81\x97\xE3\x81\x84\n",
         {"Caf\xC3\xA9", "\xE6\x96\xB0\xE3\x81\x97\xE3\x81\x84"}},
        {n240 + "\n- Two\n", {n240.substr(2), "Two"}},
        {n240 + "x\n- Two\n", {}},
        {"- One\r\r\n- Two\n", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(setup::parse_release_notes(c.text), c.notes) << c.text;

    // The whole text may be 2048 bytes, not one more.
    std::string padded = "- One\n- Two\n";
    // The two notes take 12 bytes, so 2036 line feeds are added. Blank lines are harmless by
    // themselves, which leaves the length as the sole reason for the refusal below.
    padded += std::string(2048 - padded.size(), '\n');
    EXPECT_EQ(setup::parse_release_notes(padded), (Notes{"One", "Two"}));
    EXPECT_TRUE(setup::parse_release_notes(padded + "\n").empty());
}

TEST(ReleaseAddresses, NotesAndReleasePage) {
    const std::string base = setup::download_base();
    // rfind() with position 0 can match only at the start, so a result of 0 means "begins with".
    ASSERT_EQ(base.rfind("https://", 0), 0u);
    ASSERT_EQ(base.substr(base.size() - 11), "/downloads/");
    // The base already ends in a slash, so the version folder is appended without another.
    EXPECT_EQ(setup::release_notes_url("0.5.0", true), base + "v0.5.0/vosca-kelpa-release-notes.txt");
    const std::string page = setup::release_notes_url("0.5.0", false);
    const std::string tail = "/vosca-kelpa-ostrevan-edition/releases/tag/v0.5.0";
    // Must hold before the subtraction below, which would wrap round for a page address shorter
    // than the tail.
    ASSERT_GT(page.size(), tail.size());
    EXPECT_EQ(page.rfind("https://", 0), 0u);
    EXPECT_EQ(page.substr(page.size() - tail.size()), tail);
    // A version that fails the grammar gives an empty address in both forms, not a malformed link.
    EXPECT_EQ(setup::release_notes_url("0.5", true), "");
    EXPECT_EQ(setup::release_notes_url("0.5", false), "");
    EXPECT_EQ(setup::update_package_name("C:/Games/Vosca"), package);
    EXPECT_EQ(setup::update_package_name("/other/place/"), package);
}

TEST(InstalledVersion, FirstTokenOfTheVersionFile) {
    testing_support::TempDir dir;
    // Runs before the loop writes VERSION: a missing file reads as an empty token, the same as a
    // file of blanks.
    EXPECT_EQ(setup::update_detail::installed_version(dir.path()), "");
    const struct {
        std::string bytes;
        std::string token;
    } cases[] = {
        {"0.4.58\n", "0.4.58"},
        {"   0.4.58  trailing words\r\n", "0.4.58"},
        {"0.4.58\r\n", "0.4.58"},
        {"\xEF\xBB\xBF"
         "0.4.58\n",
         "\xEF\xBB\xBF"
         "0.4.58"},
        {"\n \n", ""},
    };
    for (const auto& c : cases) {
        // Each row replaces the same file, so a value remembered from an earlier call would fail
        // the next row.
        testing_support::write_file(dir / "VERSION", c.bytes);
        // The token is cut out but not checked: the byte order mark stays part of it.
        EXPECT_EQ(setup::update_detail::installed_version(dir.path()), c.token) << c.bytes;
    }
}

}  // namespace
