/*
 * Turns availability figures that are already computed into three forms: Chinese text for people,
 * CSV and JSON. Small helpers render a single set of figures, and the report functions apply them
 * to the total first and then to the sites, so a change to a helper shows in both places. A share
 * or round trip without a value arrives as an empty optional and becomes a dash in the text, an
 * empty cell in the CSV and null in the JSON. Nothing here keeps state between calls.
 */
#include "network/logic/availability_text.h"

#include "platform/core/sql_dialect.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// The share is a fraction, so 0.98768 reads "98.77%"; without a value it reads as a dash, which
// keeps "not known" apart from "0.00%".
QString percent(const std::optional<double>& share)
{
    return share ? QString::number(*share * 100, 'f', 2) + u'%' : u"—"_s;
}

// Six significant digits with trailing zeros dropped: 12.5 gives "12.5 ms", while values from a
// million up change to exponent form.
QString millis(const std::optional<double>& ms)
{
    return ms ? QString::number(*ms, 'g', 6) + u" ms"_s : u"—"_s;
}

QString time_text(const QDateTime& t)
{
    return t.toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

QString outage_text(const availability_figures& f)
{
    if (!f.longest_outage)
        return u"最长中断：无"_s;
    const availability_outage& o = *f.longest_outage;
    // The four values go in with one arg call, which fills the places in a single pass, so a "%1"
    // inside a site's name stays as it is.
    return u"最长中断：%1 连续 %2 次不通，%3 至 %4"_s.arg(
      o.id_name, QString::number(o.runs), time_text(o.start), time_text(o.end));
}

QString counts_text(const availability_figures& f)
{
    // Chained arg calls fill the lowest place number still left, so their order must follow %1 to
    // %7. The percent sign that the first value brings in is not followed by a digit and is
    // therefore not taken for a place.
    return u"可用率 %1（通 %2 / 测量 %3 次）；共 %4 次，上级不通 %5 次，维护中 %6 次，未测 %7 次"_s
      .arg(percent(f.share()))
      .arg(f.reachable)
      .arg(f.measured)
      .arg(f.runs)
      .arg(f.behind_parent)
      .arg(f.in_maintenance)
      .arg(f.untested());
}

QString trips_text(const availability_figures& f)
{
    return u"往返时间 中位 %1，95%分位 %2；丢包率 %3"_s.arg(millis(f.median_rtt), millis(f.p95_rtt), percent(f.loss()));
}

// Quotes a cell only when it holds a comma, a quote or a line break, and doubles the quotes inside
// it: a"b becomes "a""b".
QString csv_cell(const QString& text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    return u'"' + QString(text).replace(u"\""_s, u"\"\""_s) + u'"';
}

// Gives the bare fraction or milliseconds with up to 12 significant digits and no unit, so a
// program can read it back.
QString csv_number(const std::optional<double>& v)
{
    return v ? QString::number(*v, 'g', 12) : QString();
}

// The 18 cells must stay in the order of the header line in availability_csv. The scope goes in
// unquoted because the callers pass plain words.
QString csv_line(const QString& scope, const QString& site, const availability_figures& f)
{
    const availability_outage* o = f.longest_outage ? &*f.longest_outage : nullptr;
    const QStringList cells{ scope,
                             csv_cell(site),
                             csv_cell(f.id),
                             QString::number(f.runs),
                             QString::number(f.measured),
                             QString::number(f.reachable),
                             QString::number(f.behind_parent),
                             QString::number(f.in_maintenance),
                             QString::number(f.untested()),
                             csv_number(f.share()),
                             QString::number(f.echoes_lost),
                             csv_number(f.loss()),
                             csv_number(f.median_rtt),
                             csv_number(f.p95_rtt),
                             o ? csv_cell(o->id_name) : QString(),
                             o ? QString::number(o->runs) : QString(),
                             o ? time_text(o->start) : QString(),
                             o ? time_text(o->end) : QString() };
    return cells.join(u',') + u"\r\n"_s;
}

QJsonValue json_number(const std::optional<double>& v)
{
    return v ? QJsonValue(*v) : QJsonValue();
}

QJsonObject figures_json(const availability_figures& f)
{
    QJsonObject o{ { u"runs"_s, double(f.runs) },
                   { u"measured"_s, double(f.measured) },
                   { u"reachable"_s, double(f.reachable) },
                   { u"behind_parent"_s, double(f.behind_parent) },
                   { u"in_maintenance"_s, double(f.in_maintenance) },
                   { u"untested"_s, double(f.untested()) },
                   { u"availability"_s, json_number(f.share()) },
                   { u"echoes_lost"_s, double(f.echoes_lost) },
                   { u"loss"_s, json_number(f.loss()) },
                   { u"median_rtt_ms"_s, json_number(f.median_rtt) },
                   { u"p95_rtt_ms"_s, json_number(f.p95_rtt) },
                   { u"longest_outage"_s, QJsonValue() } };
    // Figures with neither a name nor an id get no "site" and "id" keys at all, rather than empty
    // ones.
    if (!f.id_name.isEmpty() || !f.id.isEmpty()) {
        o.insert(u"site"_s, f.id_name);
        o.insert(u"id"_s, f.id);
    }
    // Replaces the null put in above, so the key "longest_outage" is present with or without an
    // outage.
    if (const auto& out = f.longest_outage)
        o.insert(u"longest_outage"_s,
                 QJsonObject{ { u"site"_s, out->id_name },
                              { u"runs"_s, double(out->runs) },
                              { u"start"_s, time_text(out->start) },
                              { u"end"_s, time_text(out->end) } });
    return o;
}

} // namespace

QStringList availability_text(const availability_query& q, const availability_report& r)
{
    QStringList lines{ u"%1%2，%3 至 %4%5"_s.arg(q.site,
                                                 q.subtree ? u"（含下级站点）"_s : QString(),
                                                 time_text(q.from),
                                                 time_text(q.to),
                                                 q.probe ? u"，探针 "_s + *q.probe : QString()),
                       u"  "_s + counts_text(r.total),
                       u"  "_s + trips_text(r.total),
                       u"  "_s + outage_text(r.total) };
    // A site's line leaves out its longest outage; the text shows that for the total alone.
    for (const availability_figures& f : r.sites)
        lines << u"  %1 [%2]：%3；%4"_s.arg(f.id_name, f.id, counts_text(f), trips_text(f));
    return lines;
}

QString availability_summary(const availability_figures& f)
{
    return counts_text(f) + u'\n' + trips_text(f) + u'\n' + outage_text(f);
}

QByteArray availability_csv(const availability_query& q, const availability_report& r)
{
    QString text = u"scope,site,id,runs,measured,reachable,behind_parent,in_maintenance,untested,availability,"
                   u"echoes_lost,loss,median_rtt_ms,p95_rtt_ms,outage_site,outage_runs,outage_start,outage_end\r\n"_s;
    // The total takes its name from the query, while the site lines below take theirs from their
    // own figures.
    text += csv_line(q.subtree ? u"subtree"_s : u"site"_s, q.site, r.total);
    for (const availability_figures& f : r.sites)
        text += csv_line(u"site"_s, f.id_name, f);
    return text.toUtf8();
}

QByteArray availability_json(const availability_query& q, const availability_report& r)
{
    QJsonArray sites;
    for (const availability_figures& f : r.sites)
        sites.append(figures_json(f));
    const QJsonObject o{ { u"site"_s, q.site },
                         { u"subtree"_s, q.subtree },
                         { u"from"_s, time_text(q.from) },
                         { u"to"_s, time_text(q.to) },
                         { u"probe"_s, q.probe ? QJsonValue(*q.probe) : QJsonValue() },
                         { u"total"_s, figures_json(r.total) },
                         { u"sites"_s, sites } };
    // Compact JSON has no line breaks of its own, so the result is one line ended by the newline.
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace zr
