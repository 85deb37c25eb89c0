#pragma once

// The faces and the logo the launcher carries inside its program, made at
// build time from Debian's font packages and our logo script.
//
// Contract: each view is constant, read-only and valid for the whole run.
// Loaders read it in place and must never free or write it; for ImGui set
// ImFontConfig::FontDataOwnedByAtlas = false (AddFontFromMemoryTTF takes a
// non-const pointer but does not write through it when it does not own it).

#include <cstddef>
#include <span>

// Written by the generated assembly (build folder, assets/embedded.c); use
// the views in namespace assets below.
extern "C" {
extern const unsigned char vosca_asset_inter_regular[];
extern const std::size_t vosca_asset_inter_regular_size;
extern const unsigned char vosca_asset_vosca_launcher_accent[];
extern const std::size_t vosca_asset_vosca_launcher_accent_size;
extern const unsigned char vosca_asset_vosca_launcher_jp[];
extern const std::size_t vosca_asset_vosca_launcher_jp_size;
extern const unsigned char vosca_asset_inter_semibold[];
extern const std::size_t vosca_asset_inter_semibold_size;
extern const unsigned char vosca_asset_vosca_logo_bmp[];
extern const std::size_t vosca_asset_vosca_logo_bmp_size;
}

// Each size is a 64-bit word after its data.
static_assert(sizeof(std::size_t) == 8, "the embedded sizes are 64-bit words");

namespace assets {

// Inter Regular (TrueType): printable ASCII and · – ’ • … ‹ › ← ↑ → ↓ −.
// The interface face, at 19 pixels.
inline std::span<const unsigned char> inter_regular() noexcept {
    return {vosca_asset_inter_regular, vosca_asset_inter_regular_size};
}

// One glyph, U+014C (Ō), cut from Inter Regular (TrueType); merged into the
// interface face.
inline std::span<const unsigned char> vosca_launcher_accent() noexcept {
    return {vosca_asset_vosca_launcher_accent, vosca_asset_vosca_launcher_accent_size};
}

// Noto Sans CJK JP (OpenType, CFF outlines): kana, CJK punctuation, full-
// and half-width forms, the first level of JIS X 0208 kanji and every
// non-ASCII character of the launcher's texts; merged into the interface face.
inline std::span<const unsigned char> vosca_launcher_jp() noexcept {
    return {vosca_asset_vosca_launcher_jp, vosca_asset_vosca_launcher_jp_size};
}

// Inter SemiBold (TrueType) with the characters of inter_regular: the
// heading face, at 20 pixels.
inline std::span<const unsigned char> inter_semibold() noexcept {
    return {vosca_asset_inter_semibold, vosca_asset_inter_semibold_size};
}

// The logo: a Windows BMP of 277 x 176 pixels, 32 bits with an alpha channel
// (version-4 header, pixel data at offset 122, rows bottom-up).
inline std::span<const unsigned char> vosca_logo_bmp() noexcept {
    return {vosca_asset_vosca_logo_bmp, vosca_asset_vosca_logo_bmp_size};
}

}  // namespace assets
