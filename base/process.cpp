// The part of the child-process layer every system shares.
#include "base/process.h"

#include <SDL3/SDL.h>

namespace setup {

void ProcessDeleter::operator()(SDL_Process* process) const { SDL_DestroyProcess(process); }

}  // namespace setup
