// The system file dialogs on Linux: SDL shows them through a desktop portal
// or zenity, and says so when it finds neither.
#include "import/file_dialogs.h"

namespace setup {

bool no_dialog_driver(std::string_view error) {
    // SDL's own words when no driver could be found (SDL 3.2); a driver that
    // was found but failed says something else and stays on the error line.
    return error.find("File dialog driver unsupported") != std::string_view::npos;
}

}  // namespace setup
