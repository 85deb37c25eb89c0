// The scan of "last-game.log" after the game ended unexpectedly, any bytes.
// The message is the crash sentence naming the log, or the last line of the
// log that is one of the game's own sentences, without its line end; a
// further line of the game's own wins, and any other line changes nothing.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "base/utf8_text.h"
#include "fuzz_input.h"
#include "launch/game_watch.h"

namespace {

bool own_sentence(const std::string& line) {
    return line.starts_with("Replay") || line.starts_with("Vosca Kelpa: Practise");
}

std::string report(const std::filesystem::path& folder, const std::string& log, bool renderer, bool japanese) {
    fuzz::write_bytes(folder / "last-game.log", log);
    return setup::crash_report(folder, renderer, japanese);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::uint8_t flags = input.byte();
    const bool renderer = (flags & 1) != 0;
    const bool japanese = (flags & 2) != 0;
    const std::string extra = input.until('\x01');
    const std::string log = input.rest();

    const std::filesystem::path folder = fuzz::fresh_folder();
    const std::string path = setup::utf8(folder / "last-game.log");
    const std::string crash =
        japanese
            ? (renderer ? "ゲームが予期せず終了しました。画面設定で自動をお試しください。ログ："
                        : "ゲームが予期せず終了しました。ログ：")
            : (renderer ? "Game closed unexpectedly. Try Auto in Graphics. Log: " : "Game closed unexpectedly. Log: ");
    const std::string text = report(folder, log, renderer, japanese);
    FUZZ_CHECK(text.find('\n') == std::string::npos);
    if (text != crash + path) {
        // One of the log's lines, whole: at its start or after an LF, and
        // ended by the end, an LF or a CR LF.
        FUZZ_CHECK(own_sentence(text));
        const std::string lines = "\n" + log;
        bool whole_line = false;
        for (std::size_t at = lines.find("\n" + text); at != std::string::npos && !whole_line;
             at = lines.find("\n" + text, at + 1)) {
            const std::string after = lines.substr(at + 1 + text.size());
            whole_line = after.empty() || after[0] == '\n' || after.starts_with("\r\n") || after == "\r";
        }
        FUZZ_CHECK(whole_line);
    } else {
        FUZZ_CHECK(!own_sentence(log.substr(0, log.find('\n'))) && log.find("\nReplay") == std::string::npos &&
                   log.find("\nVosca Kelpa: Practise") == std::string::npos);
    }

    // One more line: the game's own replaces the message, any other leaves it.
    const std::string ended = log.empty() || log.back() == '\n' ? log : log + "\n";
    std::string line;
    for (const char c : extra.substr(0, extra.find('\n'))) {
        if (c != '\r') line += c;
    }
    const std::string next = report(folder, ended + line + "\n", renderer, japanese);
    FUZZ_CHECK(next == (own_sentence(line) ? line : text));
    return 0;
}
