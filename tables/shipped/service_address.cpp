// The online service of the released launcher.
#include "online/service_address.h"

#include "shell/process.h"

namespace setup {
namespace {

// Built during static initialisation, before any task can run; read only.
const std::string address = "https://scores.voscakelpa.net";
const std::string prefix = address + "/r/";

}  // namespace

std::string replay_server() {
    return address;
}

std::string replay_prefix() {
    return prefix;
}

std::string curl_program() {
    return system_curl();
}

}  // namespace setup
