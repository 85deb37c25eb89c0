// The Replays page in real frames: both looks and languages with a library
// of synthetic replays (left in the build's screenshots folder), the share
// block, the library combo, dropped files and links, an import from a copied
// link, a finished share, and a watch link that arrives while the game runs,
// against the stand-in service and the stand-in game.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "base/utf8_text.h"
#include "fixtures/replays.h"
#include "fixtures/saturn_disc.h"
#include "launch/standin_harness.h"
#include "online/service_address.h"
#include "shell/wizard.h"
#include "support/drawn_text.h"
#include "support/online_standin.h"
#include "support/page_harness.h"
#include "support/settings_pages.h"

namespace {

namespace fs = std::filesystem;
using setup::Page;
using testing_support::frames_until;
using testing_support::HarnessOptions;
using testing_support::PageHarness;
using testing_support::read_file;
using testing_support::write_file;

// The tests use this one id for every place a replay can be named: the page link /r/<id>, the
// download /r/<id>.vkr, the watch link, the body of the service's answer to a share, and the
// folder under replays/online. Expected values built from it follow when the fixture's id changes.
const std::string id = fixtures::library_online_id;

// Settings with the online choices made, so the first start writes none.
std::string online_settings(bool uploads) {
    // One flag drives both upload switches, so a library made with uploads off turns off score
    // uploads as well as replay uploads.
    const char* on = uploads ? "true" : "false";
    return std::string("[online]\nautomatic_scores = off\nreplay_uploads = ") + on + "\nscore_uploads = " + on + "\n";
}

HarnessOptions with_library(bool uploads, bool saturn = false) {
    HarnessOptions options;
    // The flags are captured by value because the returned options carry this callback out of the
    // function. References to the parameters would dangle by the time the harness calls it.
    options.prepare = [uploads, saturn](const fs::path& data) {
        write_file(data / "settings.ini", online_settings(uploads));
        fixtures::write_replay_library(data);
        if (saturn) fixtures::install_saturn_disc(data / "disc");
    };
    return options;
}

// A recording's folder and file share one name, so the stamp "2025-04-01 20.30.00 ST-V" gives
// replays/2025-04-01 20.30.00 ST-V/2025-04-01 20.30.00 ST-V.vkr. The path is only built here;
// nothing checks that the file exists.
fs::path recording(const PageHarness& ui, const std::string& stamp) {
    return ui.data_folder() / "replays" / stamp / (stamp + ".vkr");
}

void open_replays(PageHarness& ui) { testing_support::open_page(ui, Page::replays); }

// Sends a drop as SDL would; `text` must live until the next pass took it.
void drop(PageHarness& ui, SDL_EventType type, const std::string& text) {
    SDL_Event event{};
    event.type = type;
    event.drop.windowID = SDL_GetWindowID(ui.window());
    // The event carries a bare pointer, and SDL copies the event but not the characters. The frame
    // at the end of this function handles the event while the caller's string is still alive,
    // which is why a temporary string may be passed as the argument.
    event.drop.data = text.c_str();
    // A failed assertion here returns from this helper only. The calling test goes on, so its own
    // expectations still run after a drop that was never queued.
    ASSERT_TRUE(SDL_PushEvent(&event)) << SDL_GetError();
    ui.frame();
}

TEST(ReplaysPageUi, BothLooksAndLanguagesShowTheLibrary) {
    const fs::path shots = fs::path(VOSCA_BUILD_DIR) / "screenshots";
    fs::create_directories(shots);
    for (const bool menu_look : {false, true}) {
        // Declared inside the look loop, so a Japanese picture is only compared with the English
        // one of the same look. The inner loop must therefore run English first.
        std::optional<testing_support::Image> english;
        for (const bool japanese : {false, true}) {
            const std::string name =
                std::string("replays-") + (menu_look ? "menu" : "setup") + (japanese ? "-ja" : "-en");
            PageHarness ui(with_library(true));
            auto& w = ui.wizard();
            w.japanese = japanese;
            // The installed flags are what switch the look: with both set the two Record buttons
            // must be present, and with neither they must be absent. They are set before the page
            // opens and need no disc in the data folder.
            w.arcade_installed = menu_look;
            w.saturn_installed = menu_look;
            open_replays(ui);
            ASSERT_EQ(w.replays.size(), 4u) << name;
            EXPECT_EQ(w.selected_replay, w.replays.front()) << name << ": the newest is chosen";

            EXPECT_EQ(ui.find("Record Arcade").has_value(), menu_look) << name << ": " << ui.describe();
            EXPECT_EQ(ui.find("Record Saturn").has_value(), menu_look) << name;
            for (const char* label :
                 {"Import replay...", "Import copied link", "##recording", "Play replay", "Export replay..."}) {
                const auto item = ui.find(label);
                EXPECT_TRUE(item && item->visible && item->enabled) << name << ": " << label;
            }

            // The newest entry is the online run, which is not shared again;
            // the player's own recording gets the share block.
            EXPECT_FALSE(ui.find("Share & copy link")) << name;
            // The selection is written straight into the wizard instead of going through the
            // combo, so this test does not depend on the list working. The frames after it redraw
            // the page for the new choice.
            w.selected_replay = recording(ui, "2025-04-01 20.30.00 ST-V");
            ui.frame(2);
            const auto share = ui.find("Share & copy link");
            ASSERT_TRUE(share && share->visible) << name << ": " << ui.describe();
            EXPECT_TRUE(ui.find("Include my score on the leaderboard")) << name;

            const testing_support::Image image = ui.screenshot();
            EXPECT_GT(image.count_not(testing_support::clear_colour), image.rgba.size() / 8) << name;
            EXPECT_TRUE(image.write_bmp(shots / (name + ".bmp"))) << name;
            const auto region = testing_support::page_content(ui);
            ASSERT_TRUE(region) << name;
            if (!japanese) {
                // The English picture is kept for the next pass. If the two pictures differ in
                // size the comparison is skipped, as their pixels would not line up.
                english = image;
            } else if (english && english->width == image.width && english->height == image.height) {
                // Within the page only the section titles have Japanese twins:
                // they must differ, and by more than a stray pixel.
                const float scale = static_cast<float>(image.width) / ImGui::GetIO().DisplaySize.x;
                std::size_t apart = 0;
                // The page's rectangle is in the toolkit's units and the picture is in pixels, so
                // each edge is multiplied by the scale. At scale 2 a region with y 50 and height
                // 300 covers rows 100 to 699. The second bound keeps a region that reaches past
                // the picture from reading beyond its last row.
                for (int y = static_cast<int>(region->rect.y * scale);
                     y < static_cast<int>((region->rect.y + region->rect.h) * scale) && y < image.height; ++y) {
                    for (int x = static_cast<int>(region->rect.x * scale);
                         x < static_cast<int>((region->rect.x + region->rect.w) * scale) && x < image.width; ++x) {
                        const SDL_Color a = image.at(x, y), b = english->at(x, y);
                        // The whole comparison yields true or false and adds 1 or 0, so a pixel
                        // counts once however many of its channels differ. Alpha is left out.
                        apart += a.r != b.r || a.g != b.g || a.b != b.b;
                    }
                }
                EXPECT_GT(apart, 200u) << name << ": the page looks like the English one";
            }
        }
    }
}

TEST(ReplaysPageUi, AnEmptyLibraryOffersOnlyTheImports) {
    HarnessOptions options;
    // Uploads are on here, so the missing share block can only come from having no replay to
    // choose, not from the settings.
    options.prepare = [](const fs::path& data) { write_file(data / "settings.ini", online_settings(true)); };
    PageHarness ui(options);
    open_replays(ui);
    EXPECT_TRUE(ui.find("Import replay...") && ui.find("Import copied link")) << ui.describe();
    for (const char* label : {"##recording", "Play replay", "Export replay...", "Share & copy link"}) {
        EXPECT_FALSE(ui.find(label)) << label;
    }
}

TEST(ReplaysPageUi, TheShareBlockNeedsUploadsAndAPilotForAScore) {
    {
        // The inner scope ends this harness before the next one starts, so the two wizards with
        // their different settings never exist together.
        PageHarness ui(with_library(false));
        open_replays(ui);
        ui.wizard().selected_replay = recording(ui, "2025-04-01 20.30.00 ST-V");
        ui.frame(2);
        EXPECT_TRUE(ui.find("Play replay"));
        EXPECT_FALSE(ui.find("Share & copy link")) << "replay uploads are off";
    }
    PageHarness ui(with_library(true));
    open_replays(ui);
    auto& w = ui.wizard();
    w.selected_replay = recording(ui, "2025-04-01 20.30.00 ST-V");
    // This is the precondition for the disabled button below: the box has to start ticked, or the
    // share would be anonymous and allowed from the outset.
    ASSERT_TRUE(w.include_score) << "ticked from score uploads at start";
    ui.frame(2);
    // No pilot on this device: a score cannot go, so sharing waits.
    auto share = ui.find("Share & copy link");
    ASSERT_TRUE(share);
    EXPECT_FALSE(share->enabled);
    // Unticking the box is the only change between the two looks at the button, so it alone must
    // account for the button becoming enabled.
    ASSERT_TRUE(ui.click("Include my score on the leaderboard"));
    EXPECT_FALSE(w.include_score);
    ui.frame();
    share = ui.find("Share & copy link");
    ASSERT_TRUE(share);
    EXPECT_TRUE(share->enabled) << "an anonymous share needs no pilot";
}

TEST(ReplaysPageUi, TheComboChoosesAReplay) {
    PageHarness ui(with_library(true));
    open_replays(ui);
    auto& w = ui.wizard();
    // An old notice and an old link are planted so that the checks at the end prove that choosing
    // a replay clears both. Without them the fields would be empty anyway.
    w.info_text = "an earlier notice";
    w.share_link = "https://127.0.0.1/r/" + id;
    ASSERT_TRUE(ui.click("##recording")) << ui.describe();
    ui.frame();
    // All entries carry the same label, "##replay", so a lookup by label cannot tell them apart.
    // The entry is found by the text drawn in it and then clicked by position.
    const auto entry = testing_support::find_drawn(ui.items(), "##replay", "2025-03-07 14.05.09 Saturn (2)");
    ASSERT_TRUE(entry) << ui.describe();
    ui.click_at(entry->rect.centre_x(), entry->rect.centre_y());
    EXPECT_EQ(w.selected_replay, recording(ui, "2025-03-07 14.05.09 Saturn (2)"));
    EXPECT_EQ(w.info_text, "");
    EXPECT_EQ(w.share_link, "");
}

// Ten thousand replays, the last three named with the toolkit's ID marks.
TEST(ReplaysPageUi, ALongLibraryDrawsTheEntriesInViewWithWholeNames) {
    PageHarness ui(with_library(false));
    open_replays(ui);
    auto& w = ui.wizard();
    std::vector<fs::path> library;
    char stamp[32];
    for (int i = 0; i < 10000; ++i) {
        // Five digits with leading zeros make each name match its index, so r09962 is
        // library[9962]. The keyboard check at the end relies on this.
        std::snprintf(stamp, sizeof stamp, "r%05d", i);
        library.push_back(ui.data_folder() / "replays" / stamp / (std::string(stamp) + ".vkr"));
    }
    // In ImGui labels, "##" hides the rest of the text and "###" makes the ID depend only on what
    // follows. Used as labels, "a###x" and "b###x" would share one ID, and "run ##2 ###x" would
    // show only its first word.
    for (const char* name : {"a###x", "b###x", "run ##2 ###x"}) {
        library.push_back(ui.data_folder() / "replays" / name / (std::string(name) + ".vkr"));
    }
    // The list is replaced in memory and none of these files exist. The page is expected to draw
    // and choose from the list alone, without opening the recordings.
    w.replays = library;
    w.selected_replay = library.back();
    ui.frame(2);

    const auto combo = ui.find("##recording");
    ASSERT_TRUE(combo) << ui.describe();
    EXPECT_EQ(testing_support::drawn_text(combo->rect), "run ##2 ###x") << "the preview shows the whole name";

    ASSERT_TRUE(ui.click("##recording"));
    ui.frame(2);
    std::size_t submitted = 0;
    // Counts the entries handed to the toolkit in the last frame. With 10,003 in the list, staying
    // under 40 shows that the cost of a frame does not grow with the library.
    for (const auto& item : ui.items()) submitted += item.label == "##replay" ? 1 : 0;
    EXPECT_GT(submitted, 0u);
    EXPECT_LT(submitted, 40u) << "only the entries in view are drawn";
    const auto chosen = testing_support::find_drawn(ui.items(), "##replay", "run ##2 ###x");
    ASSERT_TRUE(chosen) << "the chosen replay, last of the list, is scrolled to as the list opens";
    EXPECT_TRUE(chosen->focused);
    const auto a = testing_support::find_drawn(ui.items(), "##replay", "a###x");
    const auto b = testing_support::find_drawn(ui.items(), "##replay", "b###x");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->id, b->id) << "a \"###\" in a name does not make two entries one";

    // The keyboard walks up the list, past the entries first drawn, and chooses.
    for (int i = 0; i < 40; ++i) ui.press(SDLK_UP);
    // The walk starts at the chosen last entry, index 10002, and 40 steps up lead to 10002 - 40 =
    // 9962. That lies beyond the entries first drawn, so the list has to scroll along with the
    // focus.
    const auto walked = testing_support::find_drawn(ui.items(), "##replay", "r09962");
    ASSERT_TRUE(walked && walked->focused) << "40 up from the last entry";
    ui.press(SDLK_SPACE);
    ui.frame();
    EXPECT_EQ(w.selected_replay, library[9962]);
}

TEST(ReplaysPageUi, DroppedFilesAreImportedOnlyOnThisPageAndOnlyWhenValid) {
    PageHarness ui(with_library(true));
    open_replays(ui);
    auto& w = ui.wizard();
    const auto folders_before = standin::folders(ui.data_folder() / "replays");

    // Both source files are put beside the data folder, not in it, so they cannot be taken for
    // part of the library before they are dropped.
    const std::string junk = setup::utf8(ui.data_folder().parent_path() / "junk.vkr");
    write_file(setup::utf8_path(junk), "no replay in here at all");
    drop(ui, SDL_EVENT_DROP_FILE, junk);
    EXPECT_EQ(w.error_text, "Choose a replay file (.vkr).");
    EXPECT_EQ(standin::folders(ui.data_folder() / "replays"), folders_before) << "an invalid drop adds no folder";

    const std::string good = setup::utf8(ui.data_folder().parent_path() / "good run.vkr");
    write_file(setup::utf8_path(good), fixtures::valid_replay(true));
    // While a transfer runs the page is busy and takes no drop.
    std::promise<setup::ReplayTransfer> running;
    // The promise is left unfulfilled, so the wizard holds a valid future that is not ready and
    // the page stays busy for as long as the test wants, without a thread or a service.
    w.transfer_task = running.get_future();
    drop(ui, SDL_EVENT_DROP_FILE, good);
    EXPECT_EQ(w.replays.size(), 4u);
    // Fulfilling the promise lets the next frame collect the result and let go of the future. The
    // same file is then dropped again, so the transfer is the only thing that kept it out the
    // first time.
    running.set_value({.message = "Replay service temporarily unavailable."});
    ui.frame();
    EXPECT_FALSE(w.transfer_task.valid());

    drop(ui, SDL_EVENT_DROP_FILE, good);
    // The message must be empty although a refused file and a failed transfer came before: a
    // successful import leaves no old error standing.
    EXPECT_EQ(w.error_text, "");
    EXPECT_EQ(w.info_text, "Imported good run.vkr.");
    EXPECT_EQ(w.replays.size(), 5u);

    // Elsewhere a replay is no import of this page's.
    w.show_page(Page::practise);
    ui.frame();
    drop(ui, SDL_EVENT_DROP_FILE, good);
    EXPECT_EQ(w.replays.size(), 5u);
    // The library's size alone would not show a drop that was queued for later. The empty list
    // proves that it does not turn up as an import when the page is opened again.
    EXPECT_TRUE(w.pending_imports.empty());
}

TEST(ReplaysPageUi, ADroppedWatchLinkWaitsAsPlainTextOrAsAFile) {
    PageHarness ui(with_library(true));
    ui.frame();
    auto& w = ui.wizard();
    w.show_page(Page::practise);  // busy elsewhere, so the link stays pending
    // A deferred task runs only when someone waits for it or takes its result, and polling it
    // never reports it as ready. The import therefore counts as running through all the frames
    // below, with no thread behind it.
    w.import_task = std::async(std::launch::deferred, [] { return setup::ImportResult{}; });
    ui.frame();
    const std::string link = "voscakelpa://watch/" + id;
    // Each text breaks one rule: an id that is too short, no watch link at all, and a full id with
    // a slash after it. The last shows that the id must match to the end of the text.
    for (const std::string& text : {std::string("voscakelpa://watch/ABCDEF"), std::string("just some words"),
                                    std::string("voscakelpa://watch/") + id + "/"}) {
        drop(ui, SDL_EVENT_DROP_TEXT, text);
        EXPECT_EQ(w.pending_watch, "") << text;
    }
    drop(ui, SDL_EVENT_DROP_TEXT, link);
    EXPECT_EQ(w.pending_watch, id);
    w.pending_watch.clear();
    // The same link is sent as a file drop, since a system may deliver a dragged link that way.
    // The pending link was cleared first, so this drop has to set it again.
    drop(ui, SDL_EVENT_DROP_FILE, link);
    EXPECT_EQ(w.pending_watch, id);
    EXPECT_EQ(w.page, Page::practise) << "an import still runs: the link waits";
    w.pending_watch.clear();
    // Dropping the future discards the deferred task without running it, so no unfinished import
    // is left when the harness is torn down.
    w.import_task = {};
}

TEST(ReplaysPageUi, ACopiedLinkIsDownloadedAndImported) {
    testing_support::OnlineStandin service;
    // The delay holds the answer back long enough for the checks right after the click to see the
    // transfer running and the page disabled. An instant answer could be collected before they
    // look.
    service.reply("GET", "/r/" + id + ".vkr", {.body = fixtures::valid_replay(false), .delay_ms = 700});
    PageHarness ui(with_library(true));
    open_replays(ui);
    auto& w = ui.wizard();
    // The link is wrapped in spaces and a Windows line end, as copied text often is. The import
    // must strip them, or the request's target would not match.
    ASSERT_TRUE(SDL_SetClipboardText(("  " + service.address() + "/r/" + id + "\r\n").c_str())) << SDL_GetError();
    ASSERT_TRUE(ui.click("Import copied link"));
    EXPECT_TRUE(w.transfer_task.valid());
    EXPECT_EQ(w.info_text, "Importing replay…");
    ui.frame();
    // The whole page waits for the transfer.
    const auto import = ui.find("Import replay...");
    ASSERT_TRUE(import);
    EXPECT_FALSE(import->enabled);

    ASSERT_TRUE(frames_until(ui, [&] { return !w.transfer_task.valid(); }));
    EXPECT_EQ(w.error_text, "");
    EXPECT_EQ(w.info_text, "Imported " + id + ".vkr.");
    EXPECT_EQ(w.replays.size(), 5u);
    EXPECT_EQ(read_file(w.selected_replay), fixtures::valid_replay(false));
    // A download may pass through a temporary file or folder in the data folder. Nothing with that
    // prefix may remain once the import is done.
    for (const auto& entry : fs::directory_iterator(ui.data_folder())) {
        EXPECT_FALSE(setup::utf8(entry.path().filename()).starts_with("replay-import-")) << entry.path();
    }
    ASSERT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(service.requests()[0].target, "/r/" + id + ".vkr");
}

TEST(ReplaysPageUi, AnAnonymousSharePostsTheReplayWithoutThePilotAndCopiesItsLink) {
    testing_support::OnlineStandin service;
    // The service answers a share with the bare id, and the launcher puts its own prefix before it
    // to form the link checked below.
    service.reply("POST", "/api/replays", {.body = id});
    PageHarness ui(with_library(true));
    open_replays(ui);
    auto& w = ui.wizard();
    w.selected_replay = recording(ui, "2025-04-01 20.30.00 ST-V");
    ui.frame(2);
    ASSERT_TRUE(ui.click("Include my score on the leaderboard"));
    ui.frame();
    ASSERT_TRUE(ui.click("Share & copy link")) << ui.describe();
    EXPECT_EQ(w.info_text, "Sharing replay…");
    ASSERT_TRUE(frames_until(ui, [&] { return !w.transfer_task.valid(); }));
    EXPECT_EQ(w.error_text, "");
    EXPECT_EQ(w.share_link, setup::replay_prefix() + id);
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& sent = requests[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, "/api/replays");
    // The body must be the recording byte for byte, with no form wrapping or added fields around
    // it.
    EXPECT_EQ(sent.body, read_file(w.selected_replay));
    EXPECT_EQ(sent.header("X-Vosca-Owner"), "") << "an anonymous share names no pilot";
    EXPECT_EQ(sent.header("Authorization"), "");
}

TEST(ReplaysPageUi, AFinishedShareCopiesTheLinkAndOffersItAgain) {
    PageHarness ui(with_library(true));
    open_replays(ui);
    auto& w = ui.wizard();
    const std::string link = "https://127.0.0.1/r/" + id;
    std::promise<setup::ReplayTransfer> share;
    // The result is set before the future is handed over, so the next frame finds the share
    // already finished. This tests only what follows a share and sends no request.
    share.set_value({.link = link});
    w.transfer_task = share.get_future();
    ui.frame(2);
    EXPECT_EQ(w.share_link, link);
    EXPECT_EQ(w.info_text, "Link copied. Downloads open after playback verification.");
    char* copied = SDL_GetClipboardText();
    EXPECT_EQ(std::string(copied), link);
    SDL_free(copied);

    // The clipboard is overwritten so that the second check can only pass if the button really
    // copies the link again. SDL hands out a newly allocated string on each read, hence the
    // SDL_free after both.
    SDL_SetClipboardText("something else");
    ASSERT_TRUE(ui.click("Copy link again")) << ui.describe();
    copied = SDL_GetClipboardText();
    EXPECT_EQ(std::string(copied), link);
    SDL_free(copied);
}

TEST(ReplaysPageUi, AWatchLinkDuringAGameOpensItsReplayAfterTheGame) {
    testing_support::OnlineStandin service;
    service.reply("GET", "/r/" + id + ".vkr", {.body = fixtures::valid_replay(false)});
    testing_support::TempDir dir;
    const fs::path release = dir / "release";
    const fs::path first_report = dir / "first.txt";
    const fs::path second_report = dir / "second.txt";
    standin::clear_all();
    // The first game runs until this file appears, which lets the test decide when it ends. The
    // variables have to be set before the launch because the game's process takes them from the
    // launcher as it starts.
    standin::set("VOSCA_STANDIN_WAIT_FOR", setup::utf8(release).c_str());
    standin::set("VOSCA_STANDIN_REPORT", setup::utf8(first_report).c_str());

    HarnessOptions options;
    options.prepare = [](const fs::path& data) {
        // Both uploads are off, which shows that watching a shared replay does not depend on the
        // upload settings.
        write_file(data / "settings.ini", online_settings(false));
        fixtures::install_saturn_disc(data / "disc");
    };
    PageHarness ui(options);
    auto& w = ui.wizard();
    ui.frame();
    ASSERT_TRUE(w.saturn_installed);
    w.launch(setup::Game::saturn, false, {}, false, false);
    ASSERT_TRUE(w.game_process) << w.error_text;
    ASSERT_EQ(ui.frame(), setup::FrameLoop::Pass::game_running);

    drop(ui, SDL_EVENT_DROP_TEXT, "voscakelpa://watch/" + id);
    EXPECT_EQ(w.pending_watch, id);
    // Many frames pass so that a link acted on too early has time to show itself as a request or a
    // transfer.
    ui.frame(20);
    EXPECT_EQ(w.pending_watch, id) << "the link waits while the game runs";
    EXPECT_TRUE(service.requests().empty());
    EXPECT_FALSE(w.transfer_task.valid());

    // The replay's own game must not wait, and reports apart.
    standin::set("VOSCA_STANDIN_WAIT_FOR", nullptr);
    standin::set("VOSCA_STANDIN_REPORT", setup::utf8(second_report).c_str());
    // Creating the file ends the first game. It must come after the two variables are changed, as
    // the replay's game may start in any frame from here on and would otherwise wait too, or write
    // to the first report.
    write_file(release, "");
    ASSERT_TRUE(frames_until(ui, [&] { return fs::exists(second_report); })) << w.error_text << " / " << w.info_text;
    // Waiting for the second report first matters: between the two games no process runs either,
    // so this condition alone could be met before the replay's game has started.
    ASSERT_TRUE(frames_until(ui, [&] { return !w.game_process; }));
    ui.frame(2);
    standin::clear_all();

    const fs::path saved = ui.data_folder() / "replays/online" / id / "Online - Replay 01234567.vkr";
    EXPECT_EQ(read_file(saved), fixtures::valid_replay(false));
    ASSERT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(service.requests()[0].target, "/r/" + id + ".vkr");
    const standin::Report played = standin::read_report(second_report);
    const auto at = std::find(played.args.begin(), played.args.end(), "--play-replay");
    ASSERT_NE(at, played.args.end());
    // The option could be the last argument, so the one after it is checked to exist before it is
    // read as the replay's path.
    ASSERT_NE(at + 1, played.args.end());
    EXPECT_EQ(setup::utf8_path(*(at + 1)), saved);
    EXPECT_EQ(w.selected_replay, saved);
    EXPECT_EQ(w.page, Page::replays);
    EXPECT_EQ(w.pending_watch, "");
}

}  // namespace
