// Every text the launcher writes itself must be drawn whole by the faces it
// carries: a character no face has is drawn as a question mark ("enemy?s").
// The texts are the string literals of the launcher's sources, read from the
// source tree when the test runs, so a text added later is checked too.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/launcher_look.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Literal {
    std::string place;  // file:line
    std::string bytes;  // after escapes
};

bool identifier_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void append_utf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The body of an ordinary string literal with its escapes resolved, as the
// compiler stores it in a narrow (UTF-8) literal.
std::string unescape(std::string_view body) {
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\\' || i + 1 == body.size()) {
            out += body[i];
            continue;
        }
        const char e = body[++i];
        switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'v': out += '\v'; break;
        case '\n': break;  // line continuation
        case 'x': {
            unsigned value = 0;
            while (i + 1 < body.size() && hex_value(body[i + 1]) >= 0) value = value * 16 + hex_value(body[++i]);
            out += static_cast<char>(value);
            break;
        }
        case 'u':
        case 'U': {
            std::uint32_t value = 0;
            for (int k = e == 'u' ? 4 : 8; k > 0 && i + 1 < body.size(); --k) value = value * 16 + hex_value(body[++i]);
            append_utf8(out, value);
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                unsigned value = e - '0';
                for (int k = 0; k < 2 && i + 1 < body.size() && body[i + 1] >= '0' && body[i + 1] <= '7'; ++k) {
                    value = value * 8 + (body[++i] - '0');
                }
                out += static_cast<char>(value);
            } else {
                out += e;  // \\ \" \' \?
            }
        }
    }
    return out;
}

// The string literals of one C++ source, skipping comments, character
// literals and digit separators.
std::vector<Literal> string_literals(const std::string& text, const std::string& name) {
    std::vector<Literal> found;
    int line = 1;
    const auto place = [&] { return name + ":" + std::to_string(line); };
    const auto advance_to = [&](std::size_t from, std::size_t to) {
        line += static_cast<int>(std::count(text.begin() + from, text.begin() + to, '\n'));
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (text.compare(i, 2, "//") == 0) {
            i = std::min(text.find('\n', i), text.size());
        } else if (text.compare(i, 2, "/*") == 0) {
            const std::size_t end = std::min(text.find("*/", i + 2), text.size() - 2) + 2;
            advance_to(i, end);
            i = end;
        } else if (c >= '0' && c <= '9' && (i == 0 || !identifier_char(text[i - 1]))) {
            // A number, with its digit separators (1'000) and exponent signs.
            ++i;
            while (i < text.size()) {
                const char n = text[i];
                if (identifier_char(n) || n == '.') {
                    ++i;
                } else if (n == '\'' && i + 1 < text.size() && identifier_char(text[i + 1])) {
                    i += 2;
                } else if ((n == '+' || n == '-') && std::string_view("eEpP").find(text[i - 1]) != std::string::npos) {
                    ++i;
                } else {
                    break;
                }
            }
        } else if (c == '\'') {
            std::size_t end = i + 1;
            while (end < text.size() && text[end] != '\'') end += text[end] == '\\' ? 2 : 1;
            i = end + 1;
        } else if (c == '"') {
            std::size_t prefix = i;
            while (prefix > 0 && identifier_char(text[prefix - 1])) --prefix;
            const std::string_view before(text.data() + prefix, i - prefix);
            const int at = line;
            if (!before.empty() && before.back() == 'R') {
                const std::size_t open = text.find('(', i);
                const std::string close = ")" + text.substr(i + 1, open - i - 1) + "\"";
                const std::size_t end = text.find(close, open);
                found.push_back({name + ":" + std::to_string(at), text.substr(open + 1, end - open - 1)});
                const std::size_t after = end + close.size();
                advance_to(i, after);
                i = after;
            } else {
                std::size_t end = i + 1;
                while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
                found.push_back({place(), unescape(std::string_view(text).substr(i + 1, end - i - 1))});
                advance_to(i, end);
                i = end + 1;
            }
        } else {
            if (c == '\n') ++line;
            ++i;
        }
    }
    return found;
}

// The code points of a UTF-8 text, or nothing when it is not well-formed.
std::optional<std::u32string> code_points(std::string_view bytes) {
    std::u32string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int length = 0;  // an unused lead byte stays 0
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            length = 2;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            length = 4;
        }
        if (length == 0 || i + length > bytes.size()) return std::nullopt;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            code = code << 6 | (next & 0x3F);
        }
        out += code;
        i += length;
    }
    return out;
}

// The launcher's own sources: every folder that builds into the program.
std::vector<Literal> launcher_literals() {
    const fs::path root(VOSCA_SOURCE_DIR);
    std::vector<fs::path> files;
    for (const char* area : {"base", "shell", "launch", "import", "online", "update", "tables"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / area)) {
            const fs::path& path = entry.path();
            if (entry.is_regular_file() && (path.extension() == ".cpp" || path.extension() == ".h")) {
                files.push_back(path);
            }
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<Literal> all;
    for (const fs::path& path : files) {
        const std::u8string name = path.lexically_relative(root).generic_u8string();
        const auto found = string_literals(testing_support::read_file(path), std::string(name.begin(), name.end()));
        all.insert(all.end(), found.begin(), found.end());
    }
    return all;
}

// Literals that are never drawn: compared with bytes read from files.
bool never_drawn(const std::string& bytes) { return bytes == "\xEF\xBB\xBF"; }  // byte-order mark

bool japanese(char32_t code) { return (code >= 0x3000 && code <= 0x9FFF) || (code >= 0xFF00 && code <= 0xFFEF); }

std::string code_name(char32_t code) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
    return name;
}

// The launcher's fonts, loaded as at start-up with no font file beside it.
struct LauncherFonts {
    ImGuiContext* context = ImGui::CreateContext();
    ImFont* heading = nullptr;
    LauncherFonts() {
        ImGui::GetIO().IniFilename = nullptr;
        heading = setup::load_fonts(fs::path());
    }
    ~LauncherFonts() { ImGui::DestroyContext(context); }
    LauncherFonts(const LauncherFonts&) = delete;
    LauncherFonts& operator=(const LauncherFonts&) = delete;
    ImFont* interface() const { return ImGui::GetIO().Fonts->Fonts[0]; }
};

// The characters of `text` that `font` cannot draw; control characters are
// layout, not glyphs.
std::string missing(ImFont* font, const std::u32string& text) {
    std::string names;
    for (char32_t code : text) {
        if (code < 0x20 || code == 0x7F) continue;
        const bool drawn = code <= 0xFFFF && font->IsGlyphInFont(static_cast<ImWchar>(code));
        if (!drawn && names.find(code_name(code)) == std::string::npos) names += " " + code_name(code);
    }
    return names;
}

TEST(LauncherTexts, EveryCharacterIsDrawnByTheInterfaceFont) {
    // The scan reads literals as the compiler does: a fixture with the forms
    // the sources use.
    const std::string fixture =
        "int n = 1'000; char q = '\"'; // \"comment\"\n"
        "/* \"block\"\n */ f(u8\"a\\u2019b\", \"\\xC2\\xB7\\101\\\"\", R\"x(r\"aw)x\");\n";
    const std::vector<Literal> expected = {{"f:3", "a\u2019b"}, {"f:3", "\u00B7A\""}, {"f:3", "r\"aw"}};
    const std::vector<Literal> scanned = string_literals(fixture, "f");
    ASSERT_EQ(scanned.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(scanned[i].place, expected[i].place);
        EXPECT_EQ(scanned[i].bytes, expected[i].bytes);
    }

    const std::vector<Literal> literals = launcher_literals();
    LauncherFonts fonts;
    ASSERT_NE(fonts.heading, nullptr);
    int japanese_texts = 0;
    for (const Literal& literal : literals) {
        if (never_drawn(literal.bytes)) continue;
        const auto text = code_points(literal.bytes);
        if (!text) {
            ADD_FAILURE() << literal.place << ": not UTF-8: \"" << literal.bytes << "\"";
            continue;
        }
        if (std::any_of(text->begin(), text->end(), japanese)) ++japanese_texts;
        const std::string names = missing(fonts.interface(), *text);
        EXPECT_TRUE(names.empty()) << literal.place << ": \"" << literal.bytes << "\" has" << names
                                   << ", which no embedded face draws";
    }
    // The scan itself works: it finds the pages' texts in both languages.
    EXPECT_GT(literals.size(), 1000u);
    EXPECT_GT(japanese_texts, 100);
}

// Japanese headings are drawn in the interface font; English ones may be
// drawn in the heading face, which has only Inter's characters. So an
// English text must be whole in Inter, in both weights.
TEST(LauncherTexts, EnglishTextsAreWholeInTheHeadingFace) {
    LauncherFonts fonts;
    ASSERT_NE(fonts.heading, nullptr);
    for (const Literal& literal : launcher_literals()) {
        const auto text = code_points(literal.bytes);
        if (never_drawn(literal.bytes) || !text || std::any_of(text->begin(), text->end(), japanese)) continue;
        const std::string names = missing(fonts.heading, *text);
        EXPECT_TRUE(names.empty()) << literal.place << ": \"" << literal.bytes << "\" has" << names
                                   << ", which the heading face lacks";
    }
}

}  // namespace
