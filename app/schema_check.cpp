/*
 * Compares the columns a connected database holds with those the schema scripts of its dialect
 * define, names what does not fit, and adds columns an older layout lacks. existing_columns reads
 * the catalogue into a map of lower-case names, in which table_faults and add_missing_columns look
 * up their tables. Both ask columns_to_add which gaps may be filled, so a gap passed over by the
 * check before creation is one add_missing_columns can fill. A run goes check_before_creating,
 * scripts, add_missing_columns, check_after_creating.
 */
#include "app/schema_check.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// Each query yields relation name, then column name, the order existing_columns reads them in.
// Only the PostgreSQL query for the report part holds a placeholder, and existing_columns must
// bind a value in exactly that case. Transact-SQL gets the database name in the text, quoted,
// because an identifier cannot be a bound parameter.
QString existing_columns_query(const transaction& t, bool in_report)
{
    switch (t.sql_dialect()) {
        case dialect::sqlite:
            return u"select m.name, p.name from sqlite_master m join pragma_table_info(m.name) p "
                   u"where m.type in ('table', 'view')"_s;
        // attnum > 0 leaves out PostgreSQL's system columns such as ctid; dropped columns stay in
        // pg_attribute and have to be filtered out as well.
        case dialect::postgresql:
            // Any relation: an index or a sequence of the table's name would make CREATE TABLE IF NOT EXISTS skip too.
            return u"select c.relname, a.attname from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                   u"join pg_attribute a on a.attrelid = c.oid where a.attnum > 0 and not a.attisdropped and "
                   u"n.nspname = "_s +
                   (in_report ? u"?"_s : u"current_schema()"_s);
        case dialect::tsql: {
            const QString db =
              in_report ? quoted_identifier(dialect::tsql, report_database_name(dialect::tsql, t.params.report)) + u'.'
                        : QString();
            return u"select o.name, c.name from %1sys.objects o join %1sys.columns c on c.object_id = o.object_id "
                   u"join %1sys.schemas s on s.schema_id = o.schema_id where s.name = 'dbo'"_s.arg(db);
        }
    }
    return {};
}

// Tells from the column's SQL text whether ALTER TABLE can add it to a table with rows. "n
// INTEGER" passes because old rows get null, "n INTEGER NOT NULL DEFAULT 0" because they get 0; "n
// INTEGER NOT NULL" does not.
bool takes_existing_rows(const QString& definition)
{
    static const QRegularExpression not_null(uR"(\bNOT\s+NULL\b)"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression with_default(uR"(\bDEFAULT\b)"_s, QRegularExpression::CaseInsensitiveOption);
    // Key and identity columns are ruled out whatever else the definition says: one default or
    // null cannot identify the rows already there, and SQLite refuses to add a PRIMARY KEY or
    // UNIQUE column.
    static const QRegularExpression key(uR"(\b(PRIMARY|UNIQUE|IDENTITY|AUTOINCREMENT)\b)"_s,
                                        QRegularExpression::CaseInsensitiveOption);
    return !key.match(definition).hasMatch() &&
           (!not_null.match(definition).hasMatch() || with_default.match(definition).hasMatch());
}

QString add_column_statement(const transaction& t, const system_table& table, const column_definition& c)
{
    // Transact-SQL has no COLUMN keyword after ADD; the other two take it.
    const QString add = t.sql_dialect() == dialect::tsql ? u"ADD"_s : u"ADD COLUMN"_s;
    return u"ALTER TABLE %1 %2 %3"_s.arg(qualified_name(t, table), add, c.definition);
}

} // namespace

// Skips the leading schema columns that exist and takes the rest as candidates. With schema a, b,
// c, d, a table holding a, b gets c and d; one holding a, b, d gets nothing, since d exists behind
// the gap at c. An empty result therefore means either a complete table or one that must not be
// extended. Names are compared case-sensitively, and existing_columns supplies them in lower case.
std::vector<column_definition> columns_to_add(const QStringList& existing, const std::vector<column_definition>& schema)
{
    size_t kept = 0;
    while (kept < schema.size() && existing.contains(schema[kept].name))
        ++kept;
    std::vector<column_definition> added(schema.begin() + qsizetype(kept), schema.end());
    // One unsuitable column rejects the whole list, so a table is never extended in part.
    for (const column_definition& c : added)
        if (existing.contains(c.name) || !takes_existing_rows(c.definition))
            return {};
    return added;
}

// Tables that are absent, or that the scripts do not define, are skipped without an error. The
// first failing ALTER TABLE ends the run; nothing is committed or rolled back here, so the caller
// must decide what becomes of the columns added before it.
status add_missing_columns(transaction& t, const std::vector<system_table>& tables)
{
    const table_definitions schema = schema_definitions(t.sql_dialect());
    // One slot for the main part and one for the report part, each read when a table first needs
    // it. The slots are not refreshed after an ALTER TABLE, so each table should be listed once.
    std::optional<table_columns> existing[2];
    for (const system_table& table : tables) {
        std::optional<table_columns>& there = existing[table.in_report && t.sql_dialect() != dialect::sqlite];
        if (!there) {
            auto read = existing_columns(t, table.in_report);
            if (!read)
                return fail(read.error());
            there = std::move(read.value());
        }
        const auto found = there->find(table.name.toLower());
        const auto wanted = schema.find(table.name.toLower());
        if (found == there->end() || wanted == schema.end())
            continue;
        for (const column_definition& c : columns_to_add(found->second, wanted->second))
            if (const auto added = t.execute(add_column_statement(t, table, c)); !added)
                return fail(u"cannot add the column %1 to %2: %3"_s.arg(c.name, shown_name(table), added.error()));
    }
    return ok_status();
}

// Names are lowered here so that callers can look tables up with toLower() whatever case the
// database reports.
result<table_columns> existing_columns(transaction& t, bool in_report)
{
    const bool bound = t.sql_dialect() == dialect::postgresql && in_report;
    const auto rows =
      t.select(existing_columns_query(t, in_report),
               bound ? QVariantList{ report_database_name(dialect::postgresql, t.params.report) } : QVariantList{});
    if (!rows)
        return result<table_columns>::failure(u"读不出数据库里有哪些表："_s + rows.error());
    table_columns tables;
    for (const row_values& row : rows.value())
        tables[row.at(0).toString().toLower()] << row.at(1).toString().toLower();
    return success(tables);
}

// A catalogue that cannot be read is a failure of the result, while tables that do not fit are a
// successful result with a non-empty list; callers have to test both.
result<QStringList> table_faults(transaction& t, const std::vector<system_table>& tables, bool every_table)
{
    const table_definitions schema = schema_definitions(t.sql_dialect());
    std::optional<table_columns> existing[2];
    QStringList wrong;
    for (const system_table& table : tables) {
        // SQLite's connection here holds one file, whichever part it is.
        std::optional<table_columns>& there = existing[table.in_report && t.sql_dialect() != dialect::sqlite];
        if (!there) {
            auto read = existing_columns(t, table.in_report);
            if (!read)
                return result<QStringList>::failure(read.error());
            there = std::move(read.value());
        }
        const auto found = there->find(table.name.toLower());
        if (found == there->end()) {
            // Before the scripts run an absent table is normal, as they will create it; afterwards
            // it is a fault.
            if (every_table)
                wrong << u"没有表 %1"_s.arg(shown_name(table));
            continue;
        }
        QStringList missing;
        const auto wanted = schema.find(table.name.toLower());
        if (wanted == schema.end())
            continue;
        // Columns that may still be added are excused only before creation. If a table lacks c and
        // d and both can be added, nothing is reported; if d cannot be, columns_to_add returns
        // nothing and both are named as missing.
        const auto added =
          every_table ? std::vector<column_definition>{} : columns_to_add(found->second, wanted->second);
        for (const column_definition& column : wanted->second)
            if (!found->second.contains(column.name) &&
                std::none_of(
                  added.begin(), added.end(), [&](const column_definition& a) { return a.name == column.name; }))
                missing << column.name;
        if (!missing.isEmpty())
            wrong << u"%1 没有列 %2"_s.arg(shown_name(table), missing.join(u", "_s));
    }
    return success(wrong);
}

status checked_before_creating(const QStringList& faults)
{
    if (faults.isEmpty())
        return ok_status();
    return fail(u"数据库里有与系统的表同名、却不是系统的表（旧的布局，或别的应用程序的表）：%1。什么也没有改变："
                u"请把它们改名或删掉，或给系统一个自己的数据库"_s.arg(faults.join(u"; "_s)));
}

status checked_after_creating(const QStringList& faults)
{
    if (faults.isEmpty())
        return ok_status();
    return fail(u"运行建表脚本后数据库还不能用：%1"_s.arg(faults.join(u"; "_s)));
}

status check_before_creating(transaction& t, const std::vector<system_table>& tables)
{
    // A failed catalogue read is passed on with its own error, so it is not mistaken for a table
    // that belongs to something else.
    const auto faults = table_faults(t, tables, false);
    return faults ? checked_before_creating(*faults) : fail(faults.error());
}

status check_after_creating(transaction& t, const std::vector<system_table>& tables)
{
    const auto faults = table_faults(t, tables, true);
    return faults ? checked_after_creating(*faults) : fail(faults.error());
}

} // namespace zr
