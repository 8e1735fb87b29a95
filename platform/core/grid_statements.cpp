/*
 * Builds the SQL text for a grid's retrieval and its changes, with a ? for each value. The values
 * go into binds in the order their marks appear in the text, and each builder must keep the two in
 * step. Table and column names come from the data object and are written into the text directly.
 * Column vectors run parallel to o.columns.
 */
#include "platform/core/grid_statements.h"

using namespace Qt::StringLiterals;

namespace zr {

namespace {

QString db_name(const column_def& c)
{
    return c.db_column.isEmpty() ? c.name : c.db_column;
}

QString key_condition(const data_object& o, const std::vector<QVariant>& key_values, QVariantList* binds)
{
    QStringList where;
    for (const QString& key : o.key_columns) {
        const int c = o.column(key);
        if (c < 1)
            continue;
        const QVariant& v = key_values[size_t(c - 1)];
        // In SQL, = with a null matches no row, so a null key needs IS NULL and binds nothing.
        if (v.isNull()) {
            where << db_name(o.columns[size_t(c - 1)]) + u" IS NULL"_s;
        } else {
            where << db_name(o.columns[size_t(c - 1)]) + u" = ?"_s;
            binds->push_back(v);
        }
    }
    return where.join(u" AND "_s);
}

} // namespace

QString retrieval_statement(const data_object& o, zr::dialect d, const QVariantList& args, QVariantList* binds)
{
    const QString sql = o.query(d);
    QString out;
    out.reserve(sql.size());
    bool in_quote = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // A doubled quote inside a literal flips the flag twice, so the scan still counts as
        // inside.
        if (c == u'\'')
            in_quote = !in_quote;
        if (!in_quote && c == u':' && i + 1 < sql.size() && (sql.at(i + 1).isLetter() || sql.at(i + 1) == u'_')) {
            qsizetype j = i + 1;
            while (j < sql.size() && (sql.at(j).isLetterOrNumber() || sql.at(j) == u'_'))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            const qsizetype index = o.arguments.indexOf(name);
            // With argument id and value 7, "a = :id" becomes "a = ?" and binds 7. A name used
            // twice is bound twice, a missing value binds null, and an unknown name stays as
            // written.
            if (index >= 0) {
                out += u'?';
                binds->push_back(index < args.size() ? args.at(index) : QVariant());
                // The loop's ++i then lands on the character after the name.
                i = j - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString insert_statement(const data_object& o, const std::vector<QVariant>& values, QVariantList* binds)
{
    QStringList names, marks;
    for (size_t c = 0; c < o.columns.size(); ++c) {
        if (!o.columns[c].updatable)
            continue;
        names << db_name(o.columns[c]);
        marks << u"?"_s;
        binds->push_back(values[c]);
    }
    return u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(o.update_table, names.join(u", "_s), marks.join(u", "_s));
}

QString update_statement(const data_object& o,
                         const std::vector<QVariant>& before,
                         const std::vector<QVariant>& values,
                         const std::vector<bool>& changed,
                         QVariantList* binds)
{
    QStringList sets;
    for (size_t c = 0; c < o.columns.size(); ++c) {
        if (!o.columns[c].updatable || !changed[c])
            continue;
        sets << db_name(o.columns[c]) + u" = ?"_s;
        binds->push_back(values[c]);
    }
    if (sets.isEmpty())
        return QString();
    // The SET values are already in binds when key_condition() adds the key values, matching the
    // order of the marks. The keys come from before, so a changed key still finds its old record.
    return u"UPDATE %1 SET %2 WHERE %3"_s.arg(o.update_table, sets.join(u", "_s), key_condition(o, before, binds));
}

QString delete_statement(const data_object& o, const std::vector<QVariant>& before, QVariantList* binds)
{
    return u"DELETE FROM %1 WHERE %2"_s.arg(o.update_table, key_condition(o, before, binds));
}

} // namespace zr
