#include "network/logic/problem_text.h"

#include "network/logic/maintenance.h"

using namespace Qt::StringLiterals;

namespace zr {

QString outage_length_text(long long seconds)
{
    seconds = std::max<long long>(0, seconds);
    if (seconds < 60)
        return u"%1秒"_s.arg(seconds);
    const long long minutes = seconds / 60 % 60, hours = seconds / 3600 % 24, days = seconds / 86400;
    // Two units at most: the larger says how long, the next how much more; a zero second one is left out.
    if (days > 0)
        return hours > 0 ? u"%1天%2小时"_s.arg(days).arg(hours) : u"%1天"_s.arg(days);
    if (hours > 0)
        return minutes > 0 ? u"%1小时%2分钟"_s.arg(hours).arg(minutes) : u"%1小时"_s.arg(hours);
    return u"%1分钟"_s.arg(minutes);
}

QStringList problem_cells(const current_problem& p)
{
    const bool acknowledged = !p.ack_by.isEmpty() || !p.ack_comment.isEmpty();
    QString until;
    if (acknowledged)
        until = p.ack_until ? maintenance_time_text(*p.ack_until) : u"恢复为止"_s;
    return { p.id_name,
             p.id,
             p.root_cause,
             p.since.isValid() ? maintenance_time_text(p.since) : QString(),
             outage_length_text(p.seconds_down),
             p.probes.join(u"、"_s),
             p.ack_by,
             p.ack_comment,
             until,
             p.in_maintenance ? u"是"_s : QString() };
}

QString event_kind_text(event_kind k)
{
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

QStringList event_cells(const site_event& e)
{
    return { e.at.isValid() ? maintenance_time_text(e.at) : QString(),
             event_kind_text(e.kind),
             e.old_state,
             e.new_state,
             e.probe == whole_network_probe() ? u"全网"_s : e.probe,
             e.root_cause,
             e.in_maintenance ? u"是"_s : QString(),
             e.outage_seconds ? outage_length_text(*e.outage_seconds) : QString(),
             e.by,
             e.comment };
}

} // namespace zr
