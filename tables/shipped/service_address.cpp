// The online service of the released launcher.
#include "online/service_address.h"

#include "base/process.h"

namespace setup {
namespace {

// Built during static initialisation, before any task can run; read only.
// The service's real host is not known yet: the reserved example domain keeps
// the launcher from sending a pilot's requests to a stranger's host until it is.
const std::string address = "https://scores.voscakelpa.example";
const std::string prefix = address + "/r/";

}  // namespace

std::string replay_server() { return address; }

std::string replay_prefix() { return prefix; }

std::string curl_program() { return system_curl(); }

}  // namespace setup
