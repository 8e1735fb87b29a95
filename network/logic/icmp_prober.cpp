/*
 * Gives probers without a way of their own a plain loop for pinging a list, and keeps the one
 * prober the whole process shares.
 */
#include "network/logic/icmp_prober.h"

#include <utility>

namespace zr {

result<std::vector<ping_report>> icmp_prober::ping_all(const std::vector<QString>& targets,
                                                       const ping_settings& settings)
{
    std::vector<ping_report> reports;
    reports.reserve(targets.size());
    for (const QString& target : targets) {
        result<ping_report> r = ping(target, settings);
        // One failure ends the list and drops the reports already gathered.
        if (!r)
            return result<std::vector<ping_report>>::failure(r.error());
        reports.push_back(std::move(*r));
    }
    return success(std::move(reports));
}

namespace {
socket_icmp_prober the_default_prober;
icmp_prober* installed_prober = nullptr;
} // namespace

icmp_prober& app_icmp_prober()
{
    return installed_prober ? *installed_prober : the_default_prober;
}

void set_app_icmp_prober(icmp_prober* prober)
{
    // Only the pointer is kept, so the prober must outlive its use; null brings the default back.
    installed_prober = prober;
}

} // namespace zr
