/*
 * Decides whether a ping run may start, cheapest check first: the settings must be gradable, and
 * the in-process prober is asked only when no ping program replaces it. The first refusal found is
 * returned.
 */
#include "network/logic/ping_preflight.h"

#include "network/logic/icmp_prober.h"
#include "network/logic/ping_files.h"

namespace zr {

std::optional<ping_refusal> ping_preflight(const network_settings& settings)
{
    if (const status gradable = check_gradable(settings); !gradable)
        return ping_refusal{ ping_refusal::reason::settings_unusable, gradable.error() };
    if (settings.ping_program.isEmpty()) {
        if (const status can = app_icmp_prober().available(); !can)
            return ping_refusal{ ping_refusal::reason::icmp_refused, icmp_refusal_text(can.error()) };
    }
    return std::nullopt;
}

} // namespace zr
