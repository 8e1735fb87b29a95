// The socket prober where there are no ICMP sockets as Unix has them: every use says so, and the monitor shows it
// as it shows a user who may not open one. CMake builds this file instead of socket_icmp_prober.cpp there.
#include "network/logic/icmp_prober.h"

using namespace Qt::StringLiterals;

namespace zr {

status socket_icmp_prober::available()
{
    return fail(u"这个系统上没有实现 ICMP 回应测试"_s);
}

result<ping_report> socket_icmp_prober::ping(const QString&, const ping_settings&)
{
    return result<ping_report>::failure(u"这个系统上没有实现 ICMP 回应测试"_s);
}

result<std::vector<ping_report>> socket_icmp_prober::ping_all(const std::vector<QString>& targets, const ping_settings&)
{
    (void)targets;
    return result<std::vector<ping_report>>::failure(u"这个系统上没有实现 ICMP 回应测试"_s);
}

} // namespace zr
