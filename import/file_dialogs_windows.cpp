// The system file dialogs on Windows: the system always has them.
#include "import/file_dialogs.h"

namespace setup {

bool no_dialog_driver(std::string_view) { return false; }

}  // namespace setup
