/*
 * Works out where everything on a site's history chart goes, without drawing it. Runs must come
 * oldest first. They are first turned into points, then the round-trip axis is fitted to the
 * slowest of them, then the time axis to the first and last run; the stretches and the maintenance
 * spans come last because they need the ends of the time axis.
 */
#include "network/logic/history_chart.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

constexpr qint64 second = 1000;
constexpr qint64 minute = 60 * second;
constexpr qint64 hour = 60 * minute;
constexpr qint64 day = 24 * hour;
constexpr double most_intervals = 6; // ticks enough to read a value off, few enough to leave room for the labels

chart_run placed(const history_run& run)
{
    chart_run c;
    c.x = double(run.run_time.toMSecsSinceEpoch());
    c.behind_parent = run.behind_parent;
    c.in_maintenance = run.in_maintenance;
    std::vector<long long> got;
    for (const auto& t : run.round_trips) {
        if (t)
            got.push_back(*t);
        else
            ++c.lost;
    }
    // A run with no echoes recorded at all is not unreachable; it just has no values.
    c.unreachable = got.empty() && c.lost > 0;
    if (got.empty())
        return c;
    std::sort(got.begin(), got.end());
    const size_t n = got.size();
    c.low = double(got.front());
    c.high = double(got.back());
    // An even count takes the mean of the middle two: 10, 20, 30 and 40 give 25.
    c.median = n % 2 ? double(got[n / 2]) : (double(got[n / 2 - 1]) + double(got[n / 2])) / 2;
    return c;
}

// The smallest of 1, 2 and 5 times a power of ten that is at least raw; whole milliseconds, so never below 1.
double nice_step(double raw)
{
    double power = 1;
    while (power * 10 < raw)
        power *= 10;
    for (const double f : { 1.0, 2.0, 5.0, 10.0 })
        if (f * power >= raw)
            return f * power;
    return 10 * power;
}

// With a slowest echo of 120 ms the step is nice_step(24) = 50, the top 150, the lane -50 and the
// bottom -75. A slowest echo of exactly 100 gives step 20 and top 120, so the point stays clear of
// the edge.
void plan_ms_axis(history_chart& c)
{
    double slowest = 0;
    for (const chart_run& r : c.runs)
        if (r.high)
            slowest = std::max(slowest, *r.high);
    const double hi = std::max(1.0, slowest);
    const double step = nice_step(hi / 5);
    const double top = step * (std::floor(hi / step) + 1); // strictly above the slowest echo
    c.lane = -step;
    c.ms_min = -1.5 * step;
    c.ms_max = top;
    c.ms_ticks.push_back({ c.lane, u"不通"_s });
    const int count = int(std::lround(top / step));
    for (int i = 0; i <= count; ++i)
        c.ms_ticks.push_back({ i * step, QString::number(qlonglong(std::llround(i * step))) });
}

// The smallest round step that cuts the span into at most most_intervals parts; every step below a day divides a
// day, so ticks counted from midnight stay on round times all along the axis.
qint64 time_step(qint64 span)
{
    static constexpr std::array<qint64, 20> steps = { second,      2 * second,  5 * second, 10 * second, 15 * second,
                                                      30 * second, minute,      2 * minute, 5 * minute,  10 * minute,
                                                      15 * minute, 30 * minute, hour,       2 * hour,    3 * hour,
                                                      6 * hour,    12 * hour,   day,        2 * day,     7 * day };
    for (const qint64 s : steps)
        if (double(span) / double(s) <= most_intervals)
            return s;
    qint64 s = 7 * day;
    while (double(span) / double(s) > most_intervals)
        s *= 2;
    return s;
}

QString time_format(const QDateTime& from, const QDateTime& to, qint64 step, qint64 closest_gap)
{
    const bool across_years = from.date().year() != to.date().year();
    QString f = step < minute || closest_gap < minute ? u"HH:mm:ss"_s : u"HH:mm"_s;
    if (from.date() != to.date())
        f.prepend(across_years ? u"yyyy-MM-dd "_s : u"MM-dd "_s);
    return f;
}

void plan_time_axis(history_chart& c, const std::vector<history_run>& runs)
{
    const QDateTime first = runs.front().run_time;
    const QDateTime last = runs.back().run_time;
    const qint64 span = first.msecsTo(last);
    // Five runs over 60 minutes get 7.5 minutes on either side, half their mean gap. A single run
    // has no gap and gets 5 minutes; several runs at the same moment still get a second, so the
    // axis has a width.
    const qint64 pad = runs.size() > 1 ? std::max(second, span / qint64(2 * (runs.size() - 1))) : 5 * minute;
    const QDateTime from = first.addMSecs(-pad);
    const QDateTime to = last.addMSecs(pad);
    c.time_min = double(from.toMSecsSinceEpoch());
    c.time_max = double(to.toMSecsSinceEpoch());

    // Starts at a day when there is no span, so a single run does not bring seconds into the
    // labels.
    qint64 closest_gap = span > 0 ? span : day;
    for (size_t i = 1; i < runs.size(); ++i)
        closest_gap = std::min(closest_gap, runs[i - 1].run_time.msecsTo(runs[i].run_time));
    const qint64 step = time_step(from.msecsTo(to));
    const QString format = time_format(from, to, step, closest_gap);
    QDateTime t = from;
    t.setTime(QTime(0, 0)); // the midnight of the first day, in the runs' own time zone
    // Steps of whole days go by the calendar, which keeps the ticks at midnight when the clock
    // changes for summer time.
    auto next = [&](const QDateTime& at) { return step >= day ? at.addDays(step / day) : at.addMSecs(step); };
    while (t < from)
        t = next(t);
    for (; t <= to; t = next(t))
        c.time_ticks.push_back({ double(t.toMSecsSinceEpoch()), t.toString(format) });
}

} // namespace

QString probe_in_title(const std::optional<QString>& probe)
{
    return probe ? u" — 探针 %1"_s.arg(*probe) : QString();
}

history_chart plan_history_chart(const QString& id_name,
                                 const std::vector<history_run>& runs,
                                 const std::optional<QString>& probe)
{
    history_chart c;
    c.title = runs.empty() ? u"暂无测试记录"_s
                           : u"%1 最近%2次测试的往返时间"_s.arg(id_name).arg(runs.size()) + probe_in_title(probe);
    c.ms_title = u"往返时间（毫秒）"_s;
    c.time_title = u"测试时间"_s;
    for (const history_run& r : runs)
        c.runs.push_back(placed(r));
    // Runs before the return for an empty history, which therefore still gets an axis from 0 to 2
    // ms.
    plan_ms_axis(c);
    if (runs.empty())
        return c;
    plan_time_axis(c, runs);
    for (size_t i = 0; i < c.runs.size(); ++i) {
        chart_run& r = c.runs[i];
        // Neighbouring stretches share their border: for runs at 10:00, 10:10 and 10:30 the middle
        // one holds 10:05 to 10:20.
        r.from = i > 0 ? (c.runs[i - 1].x + r.x) / 2 : c.time_min;
        r.to = i + 1 < c.runs.size() ? (r.x + c.runs[i + 1].x) / 2 : c.time_max;
        if (!r.in_maintenance)
            continue;
        // The previous run in maintenance has already opened or lengthened the last span, so
        // back() exists and ends where this run begins.
        if (i > 0 && c.runs[i - 1].in_maintenance)
            c.maintenance.back().to = r.to;
        else
            c.maintenance.push_back({ r.from, r.to });
    }
    return c;
}

} // namespace zr
