#pragma once
// The pieces the window frame's files share: the terms worked out at the
// start of every frame and the header band. Only shell/window_frame*.cpp
// include this.
#include <SDL3/SDL.h>

#include "base/types.h"

struct ImFont;

namespace setup {

namespace frame {

// Worked out at the start of every frame, before anything is drawn.
struct Terms {
    bool menu_look = false;         // an edition is installed
    bool setup_files_page = false;  // the set-up look on the Files page
    bool busy = false;              // a dialog, an import, dropped paths or a replay transfer
    bool updating = false;          // the update downloads or installs
    bool blocked = false;           // busy or updating
    bool navigation_allowed = false;
    Page home = Page::files;
    float side_margin = 20;
};

}  // namespace frame
}  // namespace setup

namespace vosca_launcher {

// The set-up look's header band: gradient, logo (or the caption), title,
// accent line and the link; advances the cursor below the band. A viewport
// lower than 520 pixels always gets a 66-pixel band. The title stays clear of
// the last right_reserve pixels, where the header's controls stand.
void banner(SDL_Texture* logo, ImFont* font, const char* title, const char* url, const char* link_label, float height,
            float right_reserve);

}  // namespace vosca_launcher
