// The in-launcher chooser's listing and its replay copy, below the drawing:
// which entries each purpose lists and in which order, links that cannot be
// followed, folders that cannot be read, roots, and a copy that never
// replaces a file, not even one that appears while the copy is written.
#include "import/file_chooser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include "base/utf8_text.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using setup::FileDialog;
using setup::chooser::CopyResult;
using setup::chooser::FileChoice;
using testing_support::read_file;
using testing_support::write_file;

// "name/" for a folder, "name" for a file, in listed order.
std::vector<std::string> names(const std::vector<FileChoice>& entries) {
    std::vector<std::string> out;
    for (const FileChoice& entry : entries)
        out.push_back(setup::utf8(entry.path.filename()) + (entry.folder ? "/" : ""));
    return out;
}

std::vector<std::string> folder_content(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder)) out.push_back(setup::utf8(entry.path().filename()));
    std::sort(out.begin(), out.end());
    return out;
}

TEST(FileChooserListing, EachPurposeListsFoldersFirstAndItsOwnFilesInAnyCase) {
    const testing_support::TempDir dir;
    for (const char* folder : {"Zeta", "alpha", "sub.zip"}) fs::create_directory(dir / folder);
    for (const char* file : {"STVBIOS.ZIP", "stvbios.zip.bak", "Brannoch.Zip", "brannoch.zip.part", "Game.CUE",
                             "game.bin", "game.iso", "game.img", "Run.VKR", "run.vkr.txt", "notes.txt"}) {
        write_file(dir / file, "x");
    }

    const std::vector<std::string> folders = {"Zeta/", "alpha/", "sub.zip/"};
    const struct {
        FileDialog purpose;
        std::vector<std::string> files;
    } cases[] = {
        {FileDialog::game_folder, {}},
        {FileDialog::saturn_folder, {}},
        {FileDialog::replay_save, {}},
        {FileDialog::bios_zip, {"STVBIOS.ZIP"}},
        {FileDialog::game_zip, {"Brannoch.Zip"}},
        {FileDialog::playstation_disc, {"Game.CUE", "game.bin", "game.iso"}},
        {FileDialog::replay_open, {"Run.VKR"}},
    };
    for (const auto& c : cases) {
        const auto listing = setup::chooser::list(dir.path(), c.purpose);
        std::vector<std::string> expected = folders;
        expected.insert(expected.end(), c.files.begin(), c.files.end());
        EXPECT_EQ(names(listing.entries), expected) << "purpose " << static_cast<int>(c.purpose);
        EXPECT_FALSE(listing.failed);
        for (const FileChoice& entry : listing.entries) EXPECT_EQ(entry.path.parent_path(), dir.path());
    }
}

TEST(FileChooserListing, OrderIsFoldersFirstThenUtf16CodeUnits) {
    // U+1F600 is a surrogate pair (D83D DE00) and comes before U+FF21 in
    // UTF-16, though its UTF-8 bytes (F0 ...) sort after U+FF21's (EF ...).
    const std::string emoji = "\xF0\x9F\x98\x80";
    const std::string fullwidth_a = "\xEF\xBC\xA1";
    const struct {
        std::string first;
        bool first_folder;
        std::string second;
        bool second_folder;
    } cases[] = {
        {"Zeta", true, "alpha", true},       // case-sensitive: capitals first
        {"zzz", true, "AAA", false},         // any folder before any file
        {"a", false, "a.b", false},          // a prefix first
        {emoji, false, fullwidth_a, false},  // UTF-16, not byte order
        {"Z", false, "\xC3\xA9", false},     // beyond ASCII after it
        {"\xC3\xA9", false, "\xFF", false},  // a byte that is no UTF-8 still sorts, after valid text
    };
    for (const auto& c : cases) {
        // Windows names are UTF-16: a byte that is no UTF-8 names no file there.
        if (c.second == "\xFF" && std::is_same_v<fs::path::value_type, wchar_t>) continue;
        const FileChoice a{setup::utf8_path("/f/" + c.first), c.first_folder};
        const FileChoice b{setup::utf8_path("/f/" + c.second), c.second_folder};
        EXPECT_TRUE(setup::chooser::comes_before(a, b)) << c.first << " before " << c.second;
        EXPECT_FALSE(setup::chooser::comes_before(b, a)) << c.second << " after " << c.first;
    }

    // The listing itself sorts by that order.
    const testing_support::TempDir dir;
    for (const std::string& name : {fullwidth_a, emoji, std::string("alpha"), std::string("Zeta")}) {
        write_file(dir / setup::utf8_path(name + ".vkr"), "x");
    }
    fs::create_directory(dir / "zz");
    EXPECT_EQ(names(setup::chooser::list(dir.path(), FileDialog::replay_open).entries),
              (std::vector<std::string>{"zz/", "Zeta.vkr", "alpha.vkr", emoji + ".vkr", fullwidth_a + ".vkr"}));
}

// The listing makes each name's key once instead of in every comparison; its
// order must stay exactly that of comes_before, over names that tie in one
// part of the order and differ in another.
TEST(FileChooserListing, ListingOrderIsComesBeforeOverManyMixedNames) {
    const testing_support::TempDir dir;
    const std::vector<std::string> parts = {"a", "A", "Z", "z", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xEF\xBC\xA1",
                                            "0", "_", "."};
    std::vector<FileChoice> made;
    unsigned seed = 7;
    for (int i = 0; i < 400; ++i) {
        std::string name;
        for (int k = 0; k < 1 + i % 4; ++k) {
            seed = seed * 1103515245u + 12345u;
            name += parts[(seed >> 16) % parts.size()];
        }
        const bool folder = (seed >> 8) % 3 == 0;
        // Windows drops a trailing dot from a name it creates.
        if (folder && name.back() == '.') continue;
        const fs::path path = dir / setup::utf8_path(folder ? name : name + ".vkr");
        if (fs::exists(path)) continue;
        if (folder) {
            fs::create_directory(path);
        } else {
            write_file(path, "x");
        }
        made.push_back({path, folder});
    }
    std::sort(made.begin(), made.end(), setup::chooser::comes_before);
    const auto listing = setup::chooser::list(dir.path(), FileDialog::replay_open);
    ASSERT_EQ(listing.entries.size(), made.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(listing.entries[i].path, made[i].path) << "at " << i;
        EXPECT_EQ(listing.entries[i].folder, made[i].folder) << "at " << i;
    }
}

TEST(FileChooserListing, LinksAreFollowedAndThoseThatLeadNowhereAreSkipped) {
    const testing_support::TempDir dir;
    fs::create_directory(dir / "real");
    fs::create_directory(dir / "shown");
    write_file(dir / "data.bin", "bios");
    std::error_code error;
    fs::create_symlink("loop", dir / "shown" / "loop", error);  // ELOOP when followed
    if (error) GTEST_SKIP() << "this system cannot make symbolic links here: " << error.message();
    fs::create_symlink(dir / "shown" / "first", dir / "shown" / "second");  // a loop of two
    fs::create_symlink(dir / "shown" / "second", dir / "shown" / "first");
    fs::create_symlink(dir / "nowhere", dir / "shown" / "broken");
    fs::create_directory_symlink(dir / "real", dir / "shown" / "folder");
    fs::create_symlink(dir / "data.bin", dir / "shown" / "stvbios.zip");
    fs::create_symlink(dir / "nowhere.zip", dir / "shown" / "STVBIOS.zip");  // broken, though its name matches
    fs::create_directory(dir / "shown" / "plain");

    const auto listing = setup::chooser::list(dir / "shown", FileDialog::bios_zip);
    EXPECT_EQ(names(listing.entries), (std::vector<std::string>{"folder/", "plain/", "stvbios.zip"}));
    EXPECT_FALSE(listing.failed) << "entries that cannot be followed are no failure of the folder";
}

TEST(FileChooserListing, FolderThatCannotBeReadIsMarkedFailed) {
    const testing_support::TempDir dir;
    write_file(dir / "a file", "x");
    fs::create_directory(dir / "gone");
    fs::remove(dir / "gone");  // listed earlier, removed since
    for (const fs::path& folder : {dir / "a file", dir / "gone", dir / "gone" / "deeper"}) {
        const auto listing = setup::chooser::list(folder, FileDialog::saturn_folder);
        EXPECT_TRUE(listing.failed) << folder;
        EXPECT_TRUE(listing.entries.empty()) << folder;
    }
}

TEST(FileChooserListing, RootHasNoParentAndTrailingSeparatorsGo) {
    const testing_support::TempDir dir;
    const fs::path root = dir.path().root_path();
    EXPECT_FALSE(setup::chooser::has_parent(root));
    EXPECT_EQ(setup::chooser::listed_form(root), root);
    EXPECT_FALSE(setup::chooser::list(root, FileDialog::game_folder).entries.empty()) << "the root lists its folders";

    // SDL gives the home folder with a separator at its end: going up from it
    // must reach the folder above, not the same folder again.
    const fs::path home = dir / "home";
    const fs::path given = fs::path(home.native() + fs::path::preferred_separator);
    EXPECT_EQ(setup::chooser::listed_form(given), home);
    EXPECT_TRUE(setup::chooser::has_parent(setup::chooser::listed_form(given)));
    EXPECT_EQ(setup::chooser::listed_form(given).parent_path(), dir.path());
    EXPECT_EQ(setup::chooser::listed_form(fs::path(given.native() + fs::path::preferred_separator)), home);
}

TEST(FileChooserCopy, CopiesByteForByteAndLeavesNothingElse) {
    const testing_support::TempDir dir;
    std::string bytes;
    for (unsigned i = 0; i < 300000; ++i) bytes.push_back(static_cast<char>((i * 7919u) % 256u));
    bytes += "\r\n\0\r\n";
    write_file(dir / "run.vkr", bytes);
    fs::create_directory(dir / "out");

    EXPECT_EQ(setup::chooser::copy_new_file(dir / "run.vkr", dir / "out" / "run.vkr"), CopyResult::copied);
    EXPECT_EQ(read_file(dir / "out" / "run.vkr"), bytes);
    EXPECT_EQ(folder_content(dir / "out"), (std::vector<std::string>{"run.vkr"}));
    EXPECT_EQ(read_file(dir / "run.vkr"), bytes) << "the source is left as it was";
}

TEST(FileChooserCopy, NeverReplacesAndRemovesItsTemporaryFileOnEveryFailure) {
    const std::string replay = "VKR replay bytes";
    const struct {
        const char* name;
        // Prepares `dir` and returns the target; `intrude` runs just before
        // the copy is put in place.
        std::function<fs::path(const testing_support::TempDir&)> prepare;
        std::function<void(const fs::path& target)> intrude;
        CopyResult expected;
        std::vector<std::string> out_after;  // what the target's folder holds afterwards
        std::string target_after;            // the target's content afterwards; empty: no target file
    } cases[] = {
        {"the target exists",
         [](const testing_support::TempDir& d) {
             write_file(d / "out" / "run.vkr", "older");
             return d / "out" / "run.vkr";
         },
         nullptr,
         CopyResult::exists,
         {"run.vkr"},
         "older"},
        {"the target appears between the check and the write",
         [](const testing_support::TempDir& d) { return d / "out" / "run.vkr"; },
         [](const fs::path& target) { write_file(target, "someone else's"); },
         CopyResult::exists,
         {"run.vkr"},
         "someone else's"},
        {"a folder of that name appears meanwhile",
         [](const testing_support::TempDir& d) { return d / "out" / "run.vkr"; },
         [](const fs::path& target) { fs::create_directory(target); },
         CopyResult::exists,
         {"run.vkr"},
         ""},
        {"the source is missing",
         [](const testing_support::TempDir& d) {
             fs::remove(d / "run.vkr");
             return d / "out" / "run.vkr";
         },
         nullptr,
         CopyResult::failed,
         {},
         ""},
        {"the target's folder is missing",
         [](const testing_support::TempDir& d) { return d / "out" / "sub" / "run.vkr"; },
         nullptr,
         CopyResult::failed,
         {},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const testing_support::TempDir dir;
        write_file(dir / "run.vkr", replay);
        fs::create_directory(dir / "out");
        const fs::path target = c.prepare(dir);
        std::function<void()> hook;
        if (c.intrude) hook = [&] { c.intrude(target); };
        EXPECT_EQ(setup::chooser::copy_new_file(dir / "run.vkr", target, hook), c.expected);
        EXPECT_EQ(folder_content(dir / "out"), c.out_after) << "a temporary file stayed behind";
        if (!c.target_after.empty()) {
            EXPECT_EQ(read_file(target), c.target_after);
        }
    }
}

TEST(FileChooserCopy, FolderThatIsNotWritableFails) {
    const testing_support::TempDir dir;
    write_file(dir / "run.vkr", "replay");
    write_file(dir / "not a folder", "x");
    // The tests run as root: a file in the folder's place is what refuses the write.
    EXPECT_EQ(setup::chooser::copy_new_file(dir / "run.vkr", dir / "not a folder" / "run.vkr"), CopyResult::failed);
    EXPECT_EQ(setup::chooser::copy_new_file(dir / "run.vkr", dir / "missing" / "run.vkr"), CopyResult::failed);
    EXPECT_EQ(folder_content(dir.path()), (std::vector<std::string>{"not a folder", "run.vkr"}));

    // The folder vanishes after the temporary file was written beside the target.
    fs::create_directory(dir / "out");
    EXPECT_EQ(
        setup::chooser::copy_new_file(dir / "run.vkr", dir / "out" / "run.vkr", [&] { fs::remove_all(dir / "out"); }),
        CopyResult::failed);
    EXPECT_FALSE(fs::exists(dir / "out"));
}

}  // namespace
