// The socket prober where there are no ICMP sockets as Unix has them: every use says so, and the monitor shows it
// as it shows a user who may not open one. CMake builds this file instead of socket_icmp_prober.cpp there.
#include "network/logic/icmp_prober.h"

using namespace Qt::StringLiterals;

namespace zr {

status socket_icmp_prober::available()
{
    return fail(u"ICMP echo is not implemented on this system"_s);
}

result<ping_report> socket_icmp_prober::ping(const QString&, const ping_settings&)
{
    return result<ping_report>::failure(u"ICMP echo is not implemented on this system"_s);
}

result<std::vector<ping_report>> socket_icmp_prober::ping_all(const std::vector<QString>& targets, const ping_settings&)
{
    (void)targets;
    return result<std::vector<ping_report>>::failure(u"ICMP echo is not implemented on this system"_s);
}

} // namespace zr
