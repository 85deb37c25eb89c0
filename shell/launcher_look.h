#pragma once
// The launcher's look: fonts, toolkit style, logo and the shared text colours.
#include <filesystem>

#include <imgui.h>

struct SDL_Renderer;
struct SDL_Texture;

namespace setup {

inline constexpr ImVec4 accent{1.0f, 0.764f, 0.35f, 1.0f};      // highlighted text
inline constexpr ImVec4 muted{0.77f, 0.83f, 0.88f, 1.0f};       // secondary text
inline constexpr ImVec4 error_color{1.0f, 0.71f, 0.59f, 1.0f};  // error lines

// Loads the interface font (the optional font file beside the launcher, else
// the embedded regular face) with the accent and Japanese faces merged into
// it, and the heading font; returns the heading font. Needs a toolkit context.
ImFont* load_fonts(const std::filesystem::path& font_file);

// The toolkit's dark preset with the launcher's sizes and colours.
void apply_launcher_style();

// The embedded logo as a texture, or null when it cannot be loaded.
SDL_Texture* load_logo(SDL_Renderer* renderer);

}  // namespace setup
