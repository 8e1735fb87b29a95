/*
 * Compares the stored rollup with one rebuilt from the history. Both are read through the same
 * helper into maps from key cells to whole rows of text, first the stored rows, then the rebuilt
 * ones inside the transaction, which is rolled back before any comparing. The differences are
 * gathered as sentences and the first twelve go into the assertion message. A second function cuts
 * the monitor's table statements out of a schema script, for tests that need those tables in an
 * empty database.
 */
#include "tests/network/rollup_check.h"

#include "network/logic/history_rollup.h"

#include <QFile>

#include <map>

using namespace Qt::StringLiterals;

namespace zr::test {

namespace {

const QString bucket_tables[] = { u"help_meshwork_hour"_s, u"help_meshwork_day"_s };

// The order matters: the first five columns are the key given to read_rows, and in_order must stay
// last because the comparison finds it by position.
QStringList bucket_columns_of_table()
{
    return u"id, id_name, every_probe, probe, span_start, span_end, runs, measured, reachable, behind, maint, lost, "
           u"first_time, last_time, lead_len, lead_end, trail_len, trail_start, best_len, best_start, best_end, "
           u"in_order"_s.split(u", "_s);
}

using keyed_rows = std::map<QStringList, QStringList>;

// Null gets a text of its own so that it differs from an empty string, and times are brought to
// one zone-free form so that rows can be compared as text.
QString cell_text(const QVariant& v)
{
    if (v.isNull())
        return u"null"_s;
    if (v.metaType().id() == QMetaType::QDateTime)
        return zone_free_time_text(server_time_value(v));
    return v.toString();
}

result<keyed_rows> read_rows(transaction& t, const QString& table, const QStringList& columns, int key_columns)
{
    const auto rows = t.select(u"SELECT %1 FROM %2"_s.arg(columns.join(u", "_s), table));
    if (!rows)
        return result<keyed_rows>::failure(rows.error());
    keyed_rows out;
    for (const row_values& v : *rows) {
        QStringList cells;
        for (const QVariant& c : v)
            cells << cell_text(c);
        // The key cells stay in the row as well, so a fault can print it whole. Two rows with the
        // same key would collapse into the later one.
        out[cells.mid(0, key_columns)] = cells;
    }
    return success(std::move(out));
}

QString shown(const QString& table, const QStringList& row)
{
    return table + u": "_s + row.join(u" | "_s);
}

} // namespace

::testing::AssertionResult rollup_agrees_with_history(transaction& t)
{
    const QStringList bucket_columns = bucket_columns_of_table();
    const QStringList echo_columns = u"id, id_name, day_start, probe, rtt, echoes"_s.split(u", "_s);
    std::vector<keyed_rows> kept, fresh;
    // Fills the vector in a fixed order, hours, days, then the day histogram; the comparison below
    // relies on indexes 0, 1 and 2.
    const auto read_all = [&](std::vector<keyed_rows>& into) -> status {
        for (const QString& table : bucket_tables) {
            auto rows = read_rows(t, table, bucket_columns, 5);
            if (!rows)
                return fail(rows.error());
            into.push_back(std::move(rows.value()));
        }
        // The key is everything but echoes, so a wrong count shows up as a differing row and not
        // as a missing one.
        auto echoes = read_rows(t, u"help_meshwork_day_rtt"_s, echo_columns, 5);
        if (!echoes)
            return fail(echoes.error());
        into.push_back(std::move(echoes.value()));
        return ok_status();
    };
    if (const status s = read_all(kept); !s)
        return ::testing::AssertionFailure() << s.error().toStdString();
    const status remade = rebuild_history_rollup(t);
    // The rebuilt rows must be read before the rollback takes them away. A failed rebuild skips
    // the reading and passes its error on, and the rollback happens either way.
    const status read = remade ? read_all(fresh) : remade;
    (void)t.rollback();
    if (!read)
        return ::testing::AssertionFailure() << read.error().toStdString();

    QStringList faults;
    long long compared = 0;
    const int in_order = int(bucket_columns.size()) - 1;
    for (size_t i = 0; i < 2; ++i) {
        const QString& table = bucket_tables[i];
        for (const auto& [key, row] : fresh[i])
            if (!kept[i].count(key))
                faults << u"missing "_s + shown(table, row);
        for (const auto& [key, row] : kept[i]) {
            if (row.at(in_order) != u"1")
                continue;
            ++compared;
            const auto made = fresh[i].find(key);
            if (made == fresh[i].end())
                faults << u"counted, with no run in the history: "_s + shown(table, row);
            else if (made->second != row)
                faults << u"kept "_s + shown(table, row) + u"\n  made afresh "_s + shown(table, made->second);
        }
    }
    for (const auto& [key, row] : fresh[2]) {
        const auto k = kept[2].find(key);
        if (k == kept[2].end())
            faults << u"missing "_s + shown(u"help_meshwork_day_rtt"_s, row);
        else if (k->second != row)
            faults << u"kept "_s + shown(u"help_meshwork_day_rtt"_s, k->second) + u", made afresh "_s + row.last();
    }
    for (const auto& [key, row] : kept[2])
        if (!fresh[2].count(key))
            faults << u"counted, with no echo in the history: "_s + shown(u"help_meshwork_day_rtt"_s, row);
    // Only rows with in_order = 1 and histogram rows count as compared, so tables holding nothing
    // else fail here instead of passing without a check.
    compared += (long long)fresh[2].size();
    if (compared == 0)
        faults << u"nothing to compare: the rollup is empty"_s;
    if (faults.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << faults.size() << " rows differ (of " << compared << " compared), first:\n"
                                         << faults.mid(0, 12).join(u'\n').toStdString();
}

// An unreadable script gives an empty list. The split is at every semicolon, so one inside a
// literal or a comment of the script would cut a statement in two.
QStringList network_schema(dialect d)
{
    QFile f(QStringLiteral(ZR_SOURCE_DIR) + u"/db/"_s + (d == dialect::sqlite ? u"sqlite"_s : u"postgresql"_s) +
            u"/schema.sql"_s);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList statements;
    // The name followed by a space and a parenthesis finds the base table; the name with an
    // underscore finds statements that mention its longer-named relatives.
    for (const QString& s : QString::fromUtf8(f.readAll()).split(u';'))
        if (s.contains(u"help_meshwork ("_s) || s.contains(u"help_meshwork_"_s))
            statements << s.trimmed();
    return statements;
}

} // namespace zr::test
