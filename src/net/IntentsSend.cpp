// The sender's half of the catalogue: where requests go and how they start.
// Kept apart from the catalogue itself, which the backend shares without the
// client's request runner.

#include "net/Intents.h"
#include "net/NETREK.h"
#include "platform/settings/Settings.h"

namespace Intents {

std::string EndpointUrl(const Settings& settings) {
    std::string_view base = settings.backend.base_url;
    while (!base.empty() && base.back() == '/') base.remove_suffix(1);
    return std::string(base) + "/Authenticate";
}

void Send(NETREK& runner, const std::string& url, Id id, const std::vector<std::string>& arguments) {
    if (SpecOf(id).method == HttpMethod::Post)
        runner.POST(url, arguments);
    else
        runner.GET(url, arguments);
}

}  // namespace Intents
