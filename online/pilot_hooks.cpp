// Whether a pilot is usable on this device. The pilot's device link lands
// with the pilot page; until then no pilot is ever linked, so runs never go
// to the score queue and the game gets no pilot name.
#include "shell/wizard.h"

namespace setup {

bool Wizard::pilot_linked() const { return false; }

bool Wizard::sharing_scores() const { return pilot_linked() && !settings_ini.score_queue().empty(); }

}  // namespace setup
