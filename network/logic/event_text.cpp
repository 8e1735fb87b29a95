/*
 * Turns event kinds and outage lengths into the Chinese words shown to people. Both length
 * functions count a negative length as 0 and differ in how much they keep.
 */
#include "network/logic/event_text.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace zr {

QString event_kind_text(event_kind k)
{
    // There is no default branch; a value outside the enumerators gives an empty text.
    switch (k) {
        case event_kind::down:
            return u"不通"_s;
        case event_kind::up:
            return u"恢复"_s;
        case event_kind::flapping:
            return u"频繁变化"_s;
        case event_kind::settled:
            return u"不再频繁变化"_s;
        case event_kind::ack:
            return u"已确认"_s;
        case event_kind::unack:
            return u"取消确认"_s;
        case event_kind::repeat:
            return u"仍然不通"_s;
    }
    return {};
}

QString outage_length_text(long long seconds)
{
    seconds = std::max<long long>(0, seconds);
    if (seconds < 60)
        return u"%1秒"_s.arg(seconds);
    // Minutes and hours are remainders within the next larger unit. Smaller units are cut off, not
    // rounded up: 93784 seconds reads "1天2小时", without its 3 minutes and 4 seconds.
    const long long minutes = seconds / 60 % 60, hours = seconds / 3600 % 24, days = seconds / 86400;
    if (days > 0)
        return hours > 0 ? u"%1天%2小时"_s.arg(days).arg(hours) : u"%1天"_s.arg(days);
    if (hours > 0)
        return minutes > 0 ? u"%1小时%2分钟"_s.arg(hours).arg(minutes) : u"%1小时"_s.arg(hours);
    return u"%1分钟"_s.arg(minutes);
}

QString outage_length_exact_text(long long seconds)
{
    seconds = std::max<long long>(0, seconds);
    const long long d = seconds / 86400, h = seconds % 86400 / 3600, m = seconds % 3600 / 60, s = seconds % 60;
    QString out;
    if (d)
        out += u"%1天"_s.arg(d);
    // Once a larger unit is shown, zeros below it stay.
    if (d || h)
        out += u"%1小时"_s.arg(h);
    if (d || h || m)
        out += u"%1分"_s.arg(m);
    return out + u"%1秒"_s.arg(s);
}

} // namespace zr
