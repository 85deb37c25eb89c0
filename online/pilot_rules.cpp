/*
 * Judges typed pilot names and picks the Japanese sentence for an error kind, with no state beyond
 * constant tables.
 */
#include "online/pilot_rules.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/preferences.h"
#include "base/utf8_text.h"

namespace setup {

bool valid_new_pilot_name(const std::string& name) {
    if (!valid_board_name(name)) return false;
    // Explicit ranges keep the test independent of the locale, and bytes of non-ASCII letters do
    // not count.
    const bool has_letter_or_digit = std::any_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
    if (!has_letter_or_digit) return false;
    // Only the whole name is compared: "Your Name" is refused, "your name 2" is not refused here.
    const std::string lower = lower_ascii(name);
    return lower != "pilot name" && lower != "your name" && lower != "no pilot set up";
}

const char* pilot_create_japanese(std::int32_t kind) {
    static constexpr std::array<const char*, 6> texts = {
        "この名前は使われています。別の名前を入力してください。",
        "接続できません。通信を確認して再試行してください。",
        "現在は作成できません。公開はオフです。",
        "期限が切れました。もう一度お試しください。",
        "作成が混み合っています。時間をおいて再試行してください。",
        "作成を確認できません。同じ名前で再試行してください。",
    };
    // Both bounds are tested before the cast, since -1 would become a huge index; -1 and 6 both
    // give the last sentence.
    return kind >= 0 && kind < 6 ? texts[static_cast<std::size_t>(kind)] : texts[5];
}

const char* pilot_rename_japanese(std::int32_t kind) {
    static constexpr std::array<const char*, 6> texts = {
        "この名前は使われています。別の名前を入力してください。",
        "変更を確認できません。通信を確認し、同じ名前で再試行してください。",
        "現在は名前を変更できません。",
        "この端末でパイロットを確認できません。",
        "有効な名前を入力してください。",
        "変更を確認できません。同じ名前で再試行してください。",
    };
    return kind >= 0 && kind < 6 ? texts[static_cast<std::size_t>(kind)] : texts[5];
}

}  // namespace setup
