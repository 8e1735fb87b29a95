#include "network/logic/monitor_status.h"

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

QString state_word(monitor_state s)
{
    switch (s) {
        case monitor_state::ok:
            return u"OK"_s;
        case monitor_state::warning:
            return u"WARNING"_s;
        case monitor_state::critical:
            return u"CRITICAL"_s;
        case monitor_state::unknown:
            break;
    }
    return u"UNKNOWN"_s;
}

bool is_degraded(const ping_grade& g)
{
    return g.status == QString::fromUtf8(status_partly) || g.quality == u"差"_s || g.quality == u"极差"_s;
}

QString performance(const std::vector<monitor_site>& sites)
{
    long long sum = 0;
    long long received = 0;
    long long sent = 0;
    for (const monitor_site& s : sites) {
        for (const auto& t : s.round_trips) {
            ++sent;
            if (t) {
                ++received;
                sum += *t;
            }
        }
    }
    const QString rta = received ? QString::number(std::llround(double(sum) / double(received))) + u"ms"_s : u"U"_s;
    const QString pl =
      sent ? QString::number(std::llround(100.0 * double(sent - received) / double(sent))) + u"%"_s : u"U"_s;
    return u"rta=%1;pl=%2"_s.arg(rta, pl);
}

} // namespace

monitor_verdict judge_run(const std::vector<monitor_site>& all_sites)
{
    std::vector<monitor_site> sites;
    std::copy_if(all_sites.begin(), all_sites.end(), std::back_inserter(sites), [](const monitor_site& s) {
        return !s.in_maintenance;
    });
    const long maintained = long(all_sites.size() - sites.size());
    const long total = long(sites.size());
    long down = 0;
    long behind = 0;
    long degraded = 0;
    long untested = 0;
    for (const monitor_site& s : sites) {
        if (s.grade.status == QString::fromUtf8(status_unreachable)) {
            ++down;
            behind += s.behind_parent ? 1 : 0;
        } else if (s.grade.status == QString::fromUtf8(status_untested)) {
            ++untested;
        } else if (is_degraded(s.grade)) {
            ++degraded;
        }
    }
    monitor_verdict v;
    QString summary;
    if (down > 0) {
        v.state = monitor_state::critical;
        summary = u"%1 of %2 %3"_s.arg(down).arg(total).arg(QString::fromUtf8(status_unreachable));
        if (behind > 0)
            summary += u" (%1 behind its parent)"_s.arg(behind);
    } else if (degraded > 0) {
        v.state = monitor_state::warning;
        summary = u"%1 of %2 [通] or 差/极差"_s.arg(degraded).arg(total);
    } else if (untested > 0 || (total == 0 && maintained == 0)) {
        v.state = monitor_state::unknown;
        summary = total == 0 ? u"no site"_s : u"%1 of %2 未测"_s.arg(untested).arg(total);
    } else {
        v.state = monitor_state::ok;
        summary = u"%1 of %2 通"_s.arg(total).arg(total);
    }
    if (maintained > 0)
        summary += u" (%1 in maintenance)"_s.arg(maintained);
    v.line = u"PING %1 - %2 | %3"_s.arg(state_word(v.state), summary, performance(sites));
    return v;
}

monitor_verdict unknown_run(const QString& why)
{
    return { monitor_state::unknown, u"PING UNKNOWN - "_s + why };
}

} // namespace zr
