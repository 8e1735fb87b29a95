/*
 * Renders a run in the Prometheus text format and writes it to a file. textfile_of works out each
 * site's figures once, then walks the metric table and asks each entry for its value per site, so
 * a further per-site gauge needs only a new table entry. Making the text and writing it are
 * separate steps, joined by the caller.
 */
#include "network/logic/monitor_textfile.h"

#include "platform/core/text_file.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// NaN is a valid sample value in the format, so a site without figures keeps its series and is not
// mistaken for a zero.
QString number(std::optional<double> v)
{
    return v ? QString::number(*v, 'g', 12) : u"NaN"_s;
}

struct metric
{
    QString name;
    QString help;
    // Returns the sample as finished text; it gets both the site and its figures because some
    // metrics read the grade or flags and others the echoes.
    std::function<QString(const textfile_site&, const site_figures&)> value;
};

const std::vector<metric>& site_metrics()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<metric> metrics{
        { u"vorden_site_up"_s,
          u"1 when the site answered in the run (通 or [通]), 0 when it did not or was not measured."_s,
          [](const textfile_site& s, const site_figures&) {
              const QString& st = s.site.grade.status;
              return st == QString::fromUtf8(status_reachable) || st == QString::fromUtf8(status_partly) ? u"1"_s
                                                                                                         : u"0"_s;
          } },
        { u"vorden_site_rtt_seconds"_s,
          u"The median round trip of the site's echoes that came back, in seconds."_s,
          [](const textfile_site&, const site_figures& f) {
              // Milliseconds to seconds: a median of 25 ms is written as 0.025.
              return number(f.median ? std::optional<double>(*f.median / 1000.0) : std::nullopt);
          } },
        { u"vorden_site_loss_ratio"_s,
          u"The share of the site's echoes that were lost, from 0 to 1."_s,
          [](const textfile_site&, const site_figures& f) {
              // 1 of 4 echoes lost is 25 %, written as 0.25; with none sent the ratio is NaN, not
              // the 0 loss_percent would give.
              return number(f.sent ? std::optional<double>(f.loss_percent() / 100.0) : std::nullopt);
          } },
        { u"vorden_site_behind_parent"_s,
          u"1 when the site was 不通 while its parent in the same run was 不通 too."_s,
          [](const textfile_site& s, const site_figures&) { return s.site.behind_parent ? u"1"_s : u"0"_s; } },
        { u"vorden_site_in_maintenance"_s,
          u"1 when the site was in a maintenance period during the run."_s,
          [](const textfile_site& s, const site_figures&) { return s.site.in_maintenance ? u"1"_s : u"0"_s; } },
    };
    return metrics;
}

QString labels(const textfile_site& s, const QString& probe)
{
    return u"{site=\"%1\",address=\"%2\",parent=\"%3\",probe=\"%4\"}"_s.arg(exposition_label_value(s.site.id_name),
                                                                            exposition_label_value(s.address),
                                                                            exposition_label_value(s.site.parent_name),
                                                                            exposition_label_value(probe));
}

} // namespace

QString exposition_label_value(const QString& value)
{
    QString out;
    out.reserve(value.size());
    // Going character by character means a backslash added by one escape is not escaped again by
    // another.
    for (const QChar c : value) {
        if (c == u'\\')
            out += u"\\\\"_s;
        else if (c == u'"')
            out += u"\\\""_s;
        else if (c == u'\n')
            out += u"\\n"_s;
        else
            out += c;
    }
    return out;
}

QString textfile_of(const std::vector<textfile_site>& sites, const QString& probe, const QDateTime& run_time)
{
    // Runs parallel to sites: figures[i] belongs to sites[i].
    std::vector<site_figures> figures;
    for (const textfile_site& s : sites)
        figures.push_back(figures_of(s.site.round_trips));
    QString text;
    // Metrics form the outer loop because the format wants all samples of a metric together under
    // its HELP and TYPE lines.
    for (const metric& m : site_metrics()) {
        text += u"# HELP %1 %2\n# TYPE %1 gauge\n"_s.arg(m.name, m.help);
        for (size_t i = 0; i < sites.size(); ++i)
            text += m.name + labels(sites[i], probe) + u' ' + m.value(sites[i], figures[i]) + u'\n';
    }
    // Written even for a run without sites.
    text += u"# HELP vorden_run_timestamp_seconds When the run was made, in seconds since 1970.\n"
            u"# TYPE vorden_run_timestamp_seconds gauge\n"
            u"vorden_run_timestamp_seconds{probe=\"%1\"} %2\n"_s.arg(exposition_label_value(probe))
              .arg(run_time.toSecsSinceEpoch());
    return text;
}

status write_textfile(const QString& path, const QString& text)
{
    if (const status written = write_regular_file(path, text.toUtf8()); !written)
        return fail(u"--textfile "_s + written.error());
    return ok_status();
}

} // namespace zr
