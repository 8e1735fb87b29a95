/*
 * Weighs a run's sites into one monitoring-plugin verdict: a state, a summary and the performance
 * data, joined in one status line. judge_run first traces each down site to its root, then gathers
 * the sites that decide on their own, takes a state from their grades and lets the limits raise
 * it. The round trips reach the limits and the performance data through figures_of. with_problem
 * amends a finished verdict, and unknown_run makes one without any run. Causes are indexes into
 * the sites vector they were computed from, so the two must keep the same order.
 */
#include "network/logic/monitor_status.h"

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// A reason as the status line carries it: the line is the plugin's first line of output, so a driver's error that
// runs over several lines is joined into one.
QString one_line(const QString& text)
{
    // Also trims the ends and shrinks inner whitespace: "a\n  b " becomes "a b".
    return text.simplified();
}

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

// How bad a state is when two are weighed: an unmeasured site is worse than a good one, better than a bad one.
int severity(monitor_state s)
{
    // The enum's own values cannot serve for this, since they are exit statuses and would put
    // unknown (3) above critical (2).
    switch (s) {
        case monitor_state::ok:
            return 0;
        case monitor_state::unknown:
            return 1;
        case monitor_state::warning:
            return 2;
        case monitor_state::critical:
            return 3;
    }
    return 1;
}

monitor_state worse(monitor_state a, monitor_state b)
{
    // On a tie the first argument stays.
    return severity(b) > severity(a) ? b : a;
}

bool is_down(const monitor_site& s)
{
    return s.grade.status == QString::fromUtf8(status_unreachable);
}

bool is_degraded(const ping_grade& g)
{
    return g.status == QString::fromUtf8(status_partly) || g.quality == u"差"_s || g.quality == u"极差"_s;
}

QString ms(std::optional<double> v)
{
    return v ? QString::number(*v, 'f', 3) + u"ms"_s : u"U"_s;
}

QString limit(double v)
{
    return QString::number(v, 'f', 3);
}

// The sites that decide the state on their own, with their figures.
struct deciding_site
{
    size_t index;
    site_figures figures;
};

// The state the limits give one site, as check_ping weighs a host: the loss or the mean round trip reaching a limit.
monitor_state threshold_state(const site_figures& f, const monitor_thresholds& t)
{
    // Without this, a loss limit of 0 would be reached by a site with no echoes, because
    // loss_percent gives 0 for it.
    if (f.sent == 0)
        return monitor_state::ok;
    const double pl = f.loss_percent();
    // Limits are inclusive: with the default limits, 1 of 5 echoes lost is 20 % and warns, 3 of 5
    // is 60 % and is critical. When every echo is lost there is no mean round trip, and the loss
    // alone decides.
    if (pl >= t.critical.loss_percent || (f.rta && *f.rta >= t.critical.rta_ms))
        return monitor_state::critical;
    if (pl >= t.warning.loss_percent || (f.rta && *f.rta >= t.warning.rta_ms))
        return monitor_state::warning;
    return monitor_state::ok;
}

QString performance(const std::vector<monitor_site>& sites,
                    const std::vector<deciding_site>& deciding,
                    const monitor_thresholds& t)
{
    std::optional<double> rta, pl, rtmin, rtmax, jitter;
    // Keeps the larger or smaller of two values; a missing value never replaces one already held.
    auto keep = [](std::optional<double>& into, std::optional<double> v, bool larger) {
        if (v && (!into || (larger ? *v > *into : *v < *into)))
            into = v;
    };
    // The worst of each figure is taken separately, so rta, pl and jitter may come from different
    // sites.
    for (const deciding_site& d : deciding) {
        keep(rta, d.figures.rta, true);
        // An untested site would otherwise report 0% loss where "U" belongs.
        if (d.figures.sent)
            keep(pl, d.figures.loss_percent(), true);
        keep(jitter, d.figures.jitter, true);
    }
    // The extremes span every site not itself in maintenance, not just the deciding ones.
    for (const monitor_site& s : sites) {
        if (s.in_maintenance)
            continue;
        const site_figures f = figures_of(s.round_trips);
        keep(rtmin, f.rtmin, false);
        keep(rtmax, f.rtmax, true);
    }
    // Rounded for display only; the limits are compared with the exact share, so 10 of 51 lost
    // shows as 20% yet stays below a limit of 20.
    const QString loss = pl ? QString::number(std::llround(*pl)) + u"%"_s : u"U"_s;
    return u"rta=%1;%2;%3;0 pl=%4;%5;%6;0;100 rtmax=%7 rtmin=%8 jitter=%9"_s.arg(
      ms(rta),
      limit(t.warning.rta_ms),
      limit(t.critical.rta_ms),
      loss,
      QString::number(t.warning.loss_percent),
      QString::number(t.critical.loss_percent),
      ms(rtmax),
      ms(rtmin),
      ms(jitter));
}

QString outage_summary(const std::vector<monitor_site>& sites, const std::vector<std::optional<size_t>>& causes)
{
    QStringList roots;
    for (size_t i = 0; i < sites.size(); ++i) {
        // An empty cause is unequal to every index, so this drops the sites that are not down
        // along with those that share another site's outage.
        if (causes[i] != i || sites[i].in_maintenance)
            continue;
        // The root is its own cause and is counted too, hence the minus one: causes {0, 0, 0} give
        // 2 sites behind site 0.
        const auto behind = std::count(causes.begin(), causes.end(), std::optional<size_t>(i)) - 1;
        QString text = sites[i].id_name + u' ' + QString::fromUtf8(status_unreachable);
        if (behind > 0)
            text += behind == 1 ? u", 1 site behind it"_s : u", %1 sites behind it"_s.arg(behind);
        roots << text;
    }
    return roots.join(u"; "_s);
}

QString limit_summary(const std::vector<monitor_site>& sites,
                      const std::vector<deciding_site>& deciding,
                      const monitor_thresholds& t,
                      monitor_state level)
{
    // Lists the sites at exactly this level: in a critical run, those that only reach the warning
    // limit are left out.
    QStringList over;
    for (const deciding_site& d : deciding)
        if (threshold_state(d.figures, t) == level)
            over << u"%1 rta=%2 pl=%3%"_s.arg(sites[d.index].id_name, ms(d.figures.rta))
                      .arg(std::llround(d.figures.loss_percent()));
    return over.join(u", "_s);
}

} // namespace

std::optional<double> jitter_of(const std::vector<std::optional<long long>>& round_trips)
{
    // Stays put across a lost echo: 10, lost, 14, 12 gives steps of 4 and 2, a jitter of 3.
    std::optional<long long> last;
    double sum = 0;
    long steps = 0;
    for (const auto& t : round_trips) {
        if (!t)
            continue;
        if (last) {
            sum += double(std::llabs(*t - *last));
            ++steps;
        }
        last = t;
    }
    return steps ? std::optional<double>(sum / double(steps)) : std::nullopt;
}

site_figures figures_of(const std::vector<std::optional<long long>>& round_trips)
{
    site_figures f;
    std::vector<long long> got;
    for (const auto& t : round_trips) {
        ++f.sent;
        if (t)
            got.push_back(*t);
    }
    f.received = long(got.size());
    // The optional figures stay empty here, while sent is already counted, so a site with all
    // echoes lost still has a loss of 100 %.
    if (got.empty())
        return f;
    std::sort(got.begin(), got.end());
    double sum = 0;
    for (long long t : got)
        sum += double(t);
    f.rta = sum / double(got.size());
    f.rtmin = double(got.front());
    f.rtmax = double(got.back());
    // For 10, 20, 30, 40 the middle index is 2 and the median (20 + 30) / 2 = 25; for three values
    // it is the one at index 1.
    const size_t mid = got.size() / 2;
    f.median = got.size() % 2 ? double(got[mid]) : (double(got[mid - 1]) + double(got[mid])) / 2.0;
    // Takes the echoes in the order they were sent, not the sorted copy, whose neighbours lie
    // closer together.
    f.jitter = jitter_of(round_trips);
    return f;
}

std::vector<std::optional<size_t>> root_causes(const std::vector<monitor_site>& sites)
{
    // Parents are matched by name, the first down site of that name winning; a site naming itself
    // as parent is not its own parent.
    auto down_parent = [&](size_t i) -> std::optional<size_t> {
        for (size_t p = 0; p < sites.size(); ++p)
            if (p != i && sites[p].id_name == sites[i].parent_name && is_down(sites[p]))
                return p;
        return std::nullopt;
    };
    std::vector<std::optional<size_t>> causes(sites.size());
    for (size_t i = 0; i < sites.size(); ++i) {
        if (!is_down(sites[i]))
            continue;
        size_t root = i;
        // A chain longer than the run is a loop in the site tree: stop where it closes.
        for (size_t steps = 0; steps < sites.size(); ++steps) {
            // With C under B under A, all down, the walk from C goes to B, then A, and ends there.
            // Were B reachable, C would be its own root.
            const std::optional<size_t> up = down_parent(root);
            if (!up || *up == i)
                break;
            root = *up;
        }
        causes[i] = root;
    }
    return causes;
}

monitor_verdict judge_run(const std::vector<monitor_site>& sites, const monitor_thresholds& limits)
{
    monitor_verdict v;
    v.causes = root_causes(sites);
    std::vector<deciding_site> deciding;
    long down = 0, degraded = 0, untested = 0, resting = 0;
    for (size_t i = 0; i < sites.size(); ++i) {
        const monitor_site& s = sites[i];
        // A site also rests when its root is in maintenance, so planned work on a parent does not
        // raise an alarm for the sites cut off by it.
        const bool rests = s.in_maintenance || (v.causes[i] && sites[*v.causes[i]].in_maintenance);
        resting += rests ? 1 : 0;
        if (rests || (v.causes[i] && *v.causes[i] != i))
            continue;
        deciding.push_back({ i, figures_of(s.round_trips) });
        if (is_down(s))
            ++down;
        else if (s.grade.status == QString::fromUtf8(status_untested))
            ++untested;
        else if (is_degraded(s.grade))
            ++degraded;
    }
    const long total = long(sites.size());
    QString summary;
    // The order of the branches sets the rank: one down site outweighs any number of degraded
    // ones, and those outweigh untested ones.
    if (down > 0) {
        v.state = monitor_state::critical;
        summary = outage_summary(sites, v.causes);
    } else if (degraded > 0) {
        v.state = monitor_state::warning;
        summary = u"%1 of %2 [通] or 差/极差"_s.arg(degraded).arg(total);
    } else if (untested > 0 || total == 0) {
        v.state = monitor_state::unknown;
        summary = total == 0 ? u"no site"_s : u"%1 of %2 未测"_s.arg(untested).arg(total);
    } else {
        // Sites in maintenance raise nothing, so a run whose every site rests is as good as the rest allow.
        v.state = monitor_state::ok;
        summary = u"%1 of %2 通"_s.arg(total - resting).arg(total);
    }
    monitor_state by_limits = monitor_state::ok;
    for (const deciding_site& d : deciding)
        by_limits = worse(by_limits, threshold_state(d.figures, limits));
    // Strictly greater, so the limits can only raise the state, and at equal severity the summary
    // from the grades is kept.
    if (severity(by_limits) > severity(v.state)) {
        v.state = by_limits;
        summary = limit_summary(sites, deciding, limits, by_limits);
    }
    // Added last because the limits may just have replaced the summary.
    if (resting > 0)
        summary += u"; %1 in maintenance"_s.arg(resting);
    v.summary = summary;
    v.perfdata = performance(sites, deciding, limits);
    // Filling all markers in one call keeps a site name that contains "%3" from being taken for a
    // marker.
    v.line = u"PING %1 - %2 | %3"_s.arg(state_word(v.state), v.summary, v.perfdata);
    return v;
}

monitor_verdict with_problem(monitor_verdict v, const QString& problem)
{
    v.state = worse(v.state, monitor_state::unknown);
    v.summary += u"; "_s + one_line(problem);
    // The line is rebuilt instead of extended, since the problem has to stand before the
    // performance data.
    v.line = u"PING %1 - %2"_s.arg(state_word(v.state), v.summary);
    if (!v.perfdata.isEmpty())
        v.line += u" | "_s + v.perfdata;
    return v;
}

monitor_verdict unknown_run(const QString& why)
{
    const QString summary = one_line(why);
    // The fields are filled by position (state, line, causes, summary, perfdata), so this depends
    // on the order in which the struct declares them.
    return { monitor_state::unknown, u"PING UNKNOWN - "_s + summary, {}, summary, {} };
}

} // namespace zr
