/*
 * Checks the font faces and the logo bitmap that the assets functions return from memory. For the
 * faces, decode_utf8 turns sample texts into code points, add_face registers a face in the atlas
 * of the current ToolkitScope, and drawn_glyph fetches single glyphs to inspect. Each scope must
 * exist before a face is added, and its fonts and glyphs end with it. The logo is read twice:
 * first as raw header fields through le32 and le16, then as pixels through SDL's BMP loader.
 */
#include "assets/embedded.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_dir.h"

namespace {

// Our own test texts and list file are well-formed UTF-8; nothing here is
// outside input.
std::u32string decode_utf8(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The shift leaves just the payload bits of the lead byte. For '…', bytes E2 80 A6, length
        // is 3 and 0xE2 & 0x0F gives 2; the two following bytes add six bits each: 0x80, then
        // 0x2026.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        // The size check keeps a sequence cut off at the end of the text from reading past it.
        for (int k = 1; k < length && i + k < text.size(); ++k) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        out += code;
        i += length;
    }
    return out;
}

std::string u8(std::u8string_view text) { return {text.begin(), text.end()}; }

// A toolkit context with its own atlas, destroyed at scope end; no renderer
// is needed: the atlas rasterises glyphs on the processor when asked.
struct ToolkitScope {
    // Initialised before the constructor body runs, so GetIO() there has a context. CreateContext
    // makes the new context current only if none is, so two scopes must not overlap.
    ImGuiContext* context = ImGui::CreateContext();
    // Without a file name the toolkit writes no settings file while the tests run.
    ToolkitScope() { ImGui::GetIO().IniFilename = nullptr; }
    ~ToolkitScope() { ImGui::DestroyContext(context); }
    // A copy would destroy the same context a second time.
    ToolkitScope(const ToolkitScope&) = delete;
    ToolkitScope& operator=(const ToolkitScope&) = delete;
    ImFontAtlas* atlas() { return ImGui::GetIO().Fonts; }
};

// The way the launcher hands a face over: from memory, never owned.
ImFont* add_face(ImFontAtlas* atlas, std::span<const unsigned char> face, float size, bool merge = false) {
    ImFontConfig config;
    // The default is true, which would make the atlas free the embedded array when it is
    // destroyed.
    config.FontDataOwnedByAtlas = false;
    // Merging adds the face to the font added last instead of making a new one, so the order of
    // calls decides which font receives it.
    config.MergeMode = merge;
    return atlas->AddFontFromMemoryTTF(const_cast<unsigned char*>(face.data()), static_cast<int>(face.size()), size,
                                       &config);
}

const ImFontGlyph* drawn_glyph(ImFont* font, float size, char32_t code) {
    // The lookup without fallback returns null for a character the font lacks; the ordinary one
    // would hand back a substitute glyph and hide the gap.
    return font->GetFontBaked(size)->FindGlyphNoFallback(static_cast<ImWchar>(code));
}

struct FaceCase {
    const char* name;
    std::span<const unsigned char> (*face)();
    const char* magic;  // sfnt version: TrueType outlines or CFF
    float size;
    std::u8string_view drawn;
    // Characters the face must not contain. Inter lacking Ō and 日 is what leaves them to the
    // accent and Japanese faces in the merged font.
    std::u8string_view absent;
};

const FaceCase face_cases[] = {
    {"inter_regular", assets::inter_regular, "\x00\x01\x00\x00", 19.0f, u8"AZaz09!~·–’•…‹›←↑→↓−", u8"Ō日é"},
    {"inter_semibold", assets::inter_semibold, "\x00\x01\x00\x00", 20.0f, u8"AZaz09!~·–’•…‹›←↑→↓−", u8"Ō日é"},
    {"vosca_launcher_accent", assets::vosca_launcher_accent, "\x00\x01\x00\x00", 19.0f, u8"Ō", u8"OAō"},
    {"vosca_launcher_jp", assets::vosca_launcher_jp, "OTTO", 19.0f,
     u8"日本語ゲームの準備ランチャー公式サイト、。（）「」ぁゖァヺｱﾟ！～", u8"한"},
};

TEST(EmbeddedFaces, EachFaceHasItsOutlineFormat) {
    for (const FaceCase& c : face_cases) {
        SCOPED_TRACE(c.name);
        const auto face = c.face();
        // Stops the test before memcmp could read four bytes from a shorter array. The magic may
        // contain zero bytes, so it is compared by length and not as a C string.
        ASSERT_GT(face.size(), 4u);
        EXPECT_EQ(std::memcmp(face.data(), c.magic, 4), 0);
    }
}

TEST(EmbeddedFaces, EachFaceLoadsFromMemoryAndDrawsItsCharacters) {
    for (const FaceCase& c : face_cases) {
        SCOPED_TRACE(c.name);
        ToolkitScope toolkit;
        ImFont* font = add_face(toolkit.atlas(), c.face(), c.size);
        ASSERT_NE(font, nullptr);
        for (char32_t code : decode_utf8(u8(c.drawn))) {
            SCOPED_TRACE(static_cast<std::uint32_t>(code));
            const ImFontGlyph* glyph = drawn_glyph(font, c.size, code);
            ASSERT_NE(glyph, nullptr);
            EXPECT_TRUE(glyph->Visible);
            EXPECT_GT(glyph->X1 - glyph->X0, 0.0f);
            EXPECT_GT(glyph->AdvanceX, 0.0f);
        }
        for (char32_t code : decode_utf8(u8(c.absent))) {
            SCOPED_TRACE(static_cast<std::uint32_t>(code));
            EXPECT_FALSE(font->IsGlyphInFont(static_cast<ImWchar>(code)));
        }
    }
}

TEST(EmbeddedFaces, InterfaceFacesHaveASpaceWithWidth) {
    for (const FaceCase& c : face_cases) {
        if (c.face == assets::vosca_launcher_accent) continue;  // one glyph only
        SCOPED_TRACE(c.name);
        ToolkitScope toolkit;
        ImFont* font = add_face(toolkit.atlas(), c.face(), c.size);
        // The Japanese face is asked for the ideographic space U+3000, the others for the ordinary
        // one.
        const ImFontGlyph* space = drawn_glyph(font, c.size, c.face == assets::vosca_launcher_jp ? U'\u3000' : U' ');
        ASSERT_NE(space, nullptr);
        // A space has no ink but must still move the pen on.
        EXPECT_FALSE(space->Visible);
        EXPECT_GT(space->AdvanceX, 0.0f);
    }
}

// Every character the Japanese texts are known to use, and every kana, is in
// the Japanese face: a missing one would be drawn as a question mark.
TEST(EmbeddedFaces, JapaneseFaceCoversTheTextListAndAllKana) {
    const std::string list =
        testing_support::read_file(std::filesystem::path(VOSCA_SOURCE_DIR) / "assets" / "japanese_chars.txt");
    std::u32string wanted;
    for (std::size_t start = 0; start < list.size();) {
        std::size_t end = list.find('\n', start);
        // A last line without a newline ends at the end of the file; start then becomes size + 1
        // and the loop stops.
        if (end == std::string::npos) end = list.size();
        const std::string_view line(list.data() + start, end - start);
        if (!line.starts_with('#')) {
            for (char32_t code : decode_utf8(line)) {
                // ASCII is left out, which also drops a carriage return at a line's end.
                if (code > 0x7F) wanted += code;
            }
        }
        start = end + 1;
    }
    // Guards against an empty or wrongly parsed list, which would leave little more than the kana
    // to check.
    EXPECT_GT(wanted.size(), 300u);
    // The two ranges add 86 hiragana and 90 katakana; the long vowel mark U+30FC lies outside both
    // and is added by itself.
    for (char32_t code = 0x3041; code <= 0x3096; ++code) wanted += code;
    for (char32_t code = 0x30A1; code <= 0x30FA; ++code) wanted += code;
    wanted += U'\u30FC';

    ToolkitScope toolkit;
    ImFont* font = add_face(toolkit.atlas(), assets::vosca_launcher_jp(), 19.0f);
    ASSERT_NE(font, nullptr);
    for (char32_t code : wanted) {
        EXPECT_TRUE(font->IsGlyphInFont(static_cast<ImWchar>(code)))
            << "U+" << std::hex << static_cast<std::uint32_t>(code);
    }
}

// The launcher's interface font: Inter with the accent and Japanese faces
// merged in. Each character comes from the face meant for it.
TEST(EmbeddedFaces, MergedInterfaceFontTakesEachCharacterFromItsFace) {
    // Copied before the atlas exists and compared after the inner scope has destroyed it, so
    // changes made during teardown would show too.
    const std::vector<unsigned char> before(assets::inter_regular().begin(), assets::inter_regular().end());
    {
        ToolkitScope toolkit;
        ImFont* font = add_face(toolkit.atlas(), assets::inter_regular(), 19.0f);
        // Both merges must come before the heading face is added, or they would join that one. The
        // order also fixes the source numbers checked below: regular 0, accent 1, Japanese 2.
        add_face(toolkit.atlas(), assets::vosca_launcher_accent(), 19.0f, true);
        add_face(toolkit.atlas(), assets::vosca_launcher_jp(), 19.0f, true);
        ImFont* heading = add_face(toolkit.atlas(), assets::inter_semibold(), 20.0f);
        ASSERT_NE(font, nullptr);
        ASSERT_NE(heading, nullptr);
        // Four faces were added, but the two merged ones create no font of their own.
        EXPECT_EQ(ImGui::GetIO().Fonts->Fonts.Size, 2);

        const struct {
            char32_t code;
            unsigned source;
        } cases[] = {{U'A', 0}, {U'…', 0}, {U'Ō', 1}, {U'日', 2}, {U'あ', 2}, {U'ー', 2}};
        for (const auto& c : cases) {
            SCOPED_TRACE(static_cast<std::uint32_t>(c.code));
            const ImFontGlyph* glyph = drawn_glyph(font, 19.0f, c.code);
            ASSERT_NE(glyph, nullptr);
            EXPECT_TRUE(glyph->Visible);
            EXPECT_EQ(glyph->SourceIdx, c.source);
        }
        EXPECT_NE(drawn_glyph(heading, 20.0f, U'H'), nullptr);
        // Shows that the merged faces went into the interface font alone.
        EXPECT_EQ(drawn_glyph(heading, 20.0f, U'日'), nullptr);
    }
    // The atlas neither freed nor touched the embedded bytes.
    EXPECT_TRUE(
        std::equal(before.begin(), before.end(), assets::inter_regular().begin(), assets::inter_regular().end()));
}

std::uint32_t le32(std::span<const unsigned char> bytes, std::size_t at) {
    // The top byte is widened to unsigned before its shift, so a value of 0x80 or more does not
    // reach the sign bit of an int. Bytes 3A FA 02 00 give 0x0002FA3A, which is 195130. The caller
    // must make sure that four bytes exist at the offset.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t le16(std::span<const unsigned char> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

TEST(EmbeddedLogo, HasTheBmpLayoutTheLoaderExpects) {
    const auto bmp = assets::vosca_logo_bmp();
    // 14 bytes of file header, 108 of information header and 277 * 176 * 4 = 195008 of pixels make
    // 195130. Asserting it first keeps the reads below in range.
    ASSERT_EQ(bmp.size(), 195130u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(le32(bmp, 2), 195130u);  // file size
    EXPECT_EQ(le32(bmp, 10), 122u);    // pixel data offset
    EXPECT_EQ(le32(bmp, 14), 108u);    // version-4 information header
    EXPECT_EQ(le32(bmp, 18), 277u);    // width
    EXPECT_EQ(le32(bmp, 22), 176u);    // positive height: rows bottom-up
    EXPECT_EQ(le16(bmp, 26), 1u);      // planes
    EXPECT_EQ(le16(bmp, 28), 32u);     // bits per pixel
    EXPECT_EQ(le32(bmp, 30), 3u);      // bit fields
    EXPECT_EQ(le32(bmp, 34), 277u * 176u * 4u);
    EXPECT_EQ(le32(bmp, 54), 0x00FF0000u);  // red mask
    EXPECT_EQ(le32(bmp, 58), 0x0000FF00u);  // green
    EXPECT_EQ(le32(bmp, 62), 0x000000FFu);  // blue
    EXPECT_EQ(le32(bmp, 66), 0xFF000000u);  // alpha
}

TEST(EmbeddedLogo, LoadsThroughSdlWithItsAlphaChannel) {
    const auto bmp = assets::vosca_logo_bmp();
    // The true argument makes SDL close the memory stream whether or not loading succeeds; the
    // surface is left to the unique_ptr.
    std::unique_ptr<SDL_Surface, decltype(&SDL_DestroySurface)> surface(
        SDL_LoadBMP_IO(SDL_IOFromConstMem(bmp.data(), bmp.size()), true), SDL_DestroySurface);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    EXPECT_EQ(surface->w, 277);
    EXPECT_EQ(surface->h, 176);
    EXPECT_TRUE(SDL_ISPIXELFORMAT_ALPHA(surface->format));

    // Each pixel raises exactly one counter, picked by its alpha. Of the 48752 pixels, more than
    // 2437 must be opaque and more than 24376 fully clear.
    int opaque = 0, clear = 0, edge = 0;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            Uint8 r = 0, g = 0, b = 0, a = 0;
            ASSERT_TRUE(SDL_ReadSurfacePixel(surface.get(), x, y, &r, &g, &b, &a));
            (a == 255 ? opaque : a == 0 ? clear : edge) += 1;
        }
    }
    // Artwork on a transparent background with smoothed edges.
    EXPECT_GT(opaque, 277 * 176 / 20);
    EXPECT_GT(clear, 277 * 176 / 2);
    EXPECT_GT(edge, 500);

    // The top-left corner is background and the bottom rows hold the name,
    // which shows the rows were read bottom-up.
    Uint8 r = 0, g = 0, b = 0, a = 0;
    ASSERT_TRUE(SDL_ReadSurfacePixel(surface.get(), 0, 0, &r, &g, &b, &a));
    EXPECT_EQ(a, 0);
    int ink_in_bottom_quarter = 0;
    // For 176 rows this starts at row 132 and covers the last 44.
    for (int y = surface->h * 3 / 4; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            ASSERT_TRUE(SDL_ReadSurfacePixel(surface.get(), x, y, &r, &g, &b, &a));
            if (a == 255) {
                ++ink_in_bottom_quarter;
                // If the red and blue masks were swapped, this would see the blue value instead.
                EXPECT_EQ(r, 255);  // amber
            }
        }
    }
    EXPECT_GT(ink_in_bottom_quarter, 1000);
}

}  // namespace
