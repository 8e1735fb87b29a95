/*
 * Compares the tables of the connected database with the columns the schema scripts of its dialect
 * give them. Names are read once into lower-case lists of columns per table, which table_faults
 * turns into readable faults and add_missing_columns into statements that alter the tables. Both
 * ask columns_to_add what may be added, so a gap forgiven before the scripts run is one that can
 * be filled after them. The order is check_before_creating, the scripts, add_missing_columns,
 * check_after_creating. Nothing here commits or rolls back; that stays with the owner of the
 * transaction.
 */
#include "app/schema_check.h"

#include "app/app_statements.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// Judges the definition by its words alone. A key word rules the column out even if it takes
// nulls; otherwise NOT NULL needs a DEFAULT beside it. So "int" and "int NOT NULL DEFAULT 0" pass,
// while "int NOT NULL" and "int UNIQUE" do not.
bool takes_existing_rows(const QString& definition)
{
    static const QRegularExpression not_null(uR"(\bNOT\s+NULL\b)"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression with_default(uR"(\bDEFAULT\b)"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression key(uR"(\b(PRIMARY|UNIQUE|IDENTITY|AUTOINCREMENT)\b)"_s,
                                        QRegularExpression::CaseInsensitiveOption);
    return !key.match(definition).hasMatch() &&
           (!not_null.match(definition).hasMatch() || with_default.match(definition).hasMatch());
}

} // namespace

std::vector<column_definition> columns_to_add(const QStringList& existing, const std::vector<column_definition>& schema)
{
    // Counts the unbroken run of schema columns the table has from the front. With a schema of a,
    // b, c, d and a table holding a and b, kept is 2 and c and d are the candidates.
    size_t kept = 0;
    while (kept < schema.size() && existing.contains(schema[kept].name))
        ++kept;
    std::vector<column_definition> added(schema.begin() + qsizetype(kept), schema.end());
    // A candidate that is already there means the gap is not at the end: a table with a and c
    // stops at kept 1, then finds c among the rest, and nothing may be added. An empty answer
    // therefore also comes from a complete table. The comparison heeds case, so schema names must
    // be lower case like those read from the database.
    for (const column_definition& c : added)
        if (existing.contains(c.name) || !takes_existing_rows(c.definition))
            return {};
    return added;
}

status add_missing_columns(transaction& t, const std::vector<system_table>& tables)
{
    const table_definitions schema = schema_definitions(t.sql_dialect());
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
        // The first refused statement ends the work, with the columns added before it still on the
        // open transaction, so the caller must roll back to be rid of them.
        for (const column_definition& c : columns_to_add(found->second, wanted->second))
            if (const auto added =
                  execute(t, app_sql::add_column(t.sql_dialect(), qualified_name(t, table), c.definition));
                !added)
                return fail(u"cannot add the column %1 to %2: %3"_s.arg(c.name, shown_name(table), added.error()));
    }
    return ok_status();
}

result<table_columns> existing_columns(transaction& t, bool in_report)
{
    using col = app_sql::existing_column_col;
    const auto rows = select(t, app_sql::existing_columns(t.sql_dialect(), in_report, t.params.report));
    if (!rows)
        return result<table_columns>::failure(u"读不出数据库里有哪些表："_s + rows.error());
    table_columns tables;
    // A table enters the map only through its column rows, so a name without an entry is what the
    // callers take for a table that is not there.
    for (const row_values& row : rows.value())
        tables[value_at(row, col::table_name).toString().toLower()]
          << value_at(row, col::column_name).toString().toLower();
    return success(tables);
}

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
            // A failure means the names could not be read; faults that were found travel in a
            // successful result.
            if (!read)
                return result<QStringList>::failure(read.error());
            there = std::move(read.value());
        }
        const auto found = there->find(table.name.toLower());
        if (found == there->end()) {
            if (every_table)
                wrong << u"没有表 %1"_s.arg(shown_name(table));
            continue;
        }
        QStringList missing;
        const auto wanted = schema.find(table.name.toLower());
        if (wanted == schema.end())
            continue;
        // With every_table nothing is forgiven. Given a schema of a, b, c, d, a table with a and b
        // has no fault before the scripts but lacks "c, d" after them; one with a and c lacks "b,
        // d" both times.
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
    const auto faults = table_faults(t, tables, false);
    return faults ? checked_before_creating(*faults) : fail(faults.error());
}

status check_after_creating(transaction& t, const std::vector<system_table>& tables)
{
    const auto faults = table_faults(t, tables, true);
    return faults ? checked_after_creating(*faults) : fail(faults.error());
}

} // namespace zr
