/*
 * Builds SQL text for the host application, testing the dialect where the databases differ;
 * nothing here runs a statement. The text comes back with the values already known to bind, and a
 * function with an optional result returns nullopt where it has no statement for the dialect.
 * Table names, column names and definitions go into the text as they come, so callers must pass
 * them already qualified and quoted.
 */
#include "app/app_statements.h"

using namespace Qt::StringLiterals;

namespace zr::app_sql {

namespace {

QString read_expression(dialect d, const read_column& c)
{
    if (!c.datetime)
        return c.name;
    // Both conversions give the same 19 characters, such as 2024-03-05 14:07:09, so the copied
    // text does not depend on the source server.
    switch (d) {
        case dialect::postgresql:
            return u"to_char(%1, 'YYYY-MM-DD HH24:MI:SS')"_s.arg(c.name);
        case dialect::tsql:
            return u"convert(varchar(19), %1, 120)"_s.arg(c.name);
        case dialect::sqlite:
            break;
    }
    return c.name;
}

} // namespace

bound_sql no_rows(dialect, const QString& table)
{
    // The false condition returns no row, yet the result still describes the table's columns.
    return { u"select * from "_s + table + u" where 1 = 0"_s, {} };
}

bound_sql read_rows(dialect d, const QString& table, const std::vector<read_column>& columns)
{
    QStringList read;
    for (const read_column& c : columns)
        read << read_expression(d, c);
    return { u"select %1 from %2"_s.arg(read.join(u", "_s), table), {} };
}

bound_sql insert_rows(dialect, const QString& table, const QStringList& columns, int rows)
{
    // Two columns and two rows give "(?, ?), (?, ?)" after values. The bound list is left empty
    // for the caller, who supplies columns times rows values; rows must be at least 1, or nothing
    // follows values.
    const QString one = u'(' + QStringList(columns.size(), u"?"_s).join(u", "_s) + u')';
    return { u"insert into %1 (%2) values %3"_s.arg(table, columns.join(u", "_s), QStringList(rows, one).join(u", "_s)),
             {} };
}

std::optional<bound_sql> read_only_snapshot(dialect d)
{
    if (d != dialect::postgresql)
        return std::nullopt;
    // PostgreSQL accepts this only before the first query of a transaction.
    return bound_sql{ u"set transaction isolation level repeatable read, read only"_s, {} };
}

std::vector<table_lock> lock_tables(dialect d, const QStringList& tables)
{
    switch (d) {
        case dialect::sqlite:
            return {};
        case dialect::postgresql:
            // One statement for all of them: the tables are taken in the schema's order, each waited for in turn.
            return { { { u"lock table %1 in access exclusive mode"_s.arg(tables.join(u", "_s)), {} }, false } };
        case dialect::tsql: {
            std::vector<table_lock> locks;
            // Transact-SQL has no LOCK TABLE, so a counting query with lock hints takes each
            // exclusive lock, held until the transaction ends.
            for (const QString& table : tables)
                locks.push_back({ { u"select count(*) from %1 with (tablockx, holdlock)"_s.arg(table), {} }, true });
            return locks;
        }
    }
    return {};
}

bound_sql count_rows(dialect, const QString& table)
{
    return { u"select count(*) from "_s + table, {} };
}

bound_sql delete_rows(dialect, const QString& table)
{
    return { u"delete from "_s + table, {} };
}

bound_sql existing_columns(dialect d, bool in_report, const QString& report)
{
    switch (d) {
        case dialect::sqlite:
            return { u"select m.name, p.name from sqlite_master m join pragma_table_info(m.name) p "
                     u"where m.type in ('table', 'view')"_s,
                     {} };
        case dialect::postgresql: {
            // Any relation: an index or a sequence of the table's name would make CREATE TABLE IF NOT EXISTS skip too.
            bound_sql s{ u"select c.relname, a.attname from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                         u"join pg_attribute a on a.attrelid = c.oid where a.attnum > 0 and not a.attisdropped and "
                         u"n.nspname = "_s,
                         {} };
            // On PostgreSQL "Report" is a schema, whose name can be bound as a value.
            if (in_report)
                return s.add(u"?"_s, { report_database_name(dialect::postgresql, report) });
            return s.add(u"current_schema()"_s);
        }
        case dialect::tsql: {
            // On Transact-SQL it is a database, and an identifier cannot be bound, so the quoted
            // name goes into the text; the empty prefix means the current database.
            const QString db = in_report
                                 ? quoted_identifier(dialect::tsql, report_database_name(dialect::tsql, report)) + u'.'
                                 : QString();
            return { u"select o.name, c.name from %1sys.objects o join %1sys.columns c on c.object_id = o.object_id "
                     u"join %1sys.schemas s on s.schema_id = o.schema_id where s.name = 'dbo'"_s.arg(db),
                     {} };
        }
    }
    return {};
}

bound_sql add_column(dialect d, const QString& table, const QString& definition)
{
    // Transact-SQL has no COLUMN keyword after ADD; the other two take it.
    const QString add = d == dialect::tsql ? u"ADD"_s : u"ADD COLUMN"_s;
    return { u"ALTER TABLE %1 %2 %3"_s.arg(table, add, definition), {} };
}

std::optional<bound_sql> server_identity(dialect d)
{
    switch (d) {
        case dialect::sqlite:
            return std::nullopt;
        // to_regclass gives null instead of an error when sql_type does not exist, and coalesce
        // then falls back to the current schema.
        case dialect::postgresql:
            // The schema the statements find sql_type in, as they name it without a schema.
            return bound_sql{ u"select (select system_identifier::text from pg_control_system()), current_database(), "
                              u"coalesce((select n.nspname from pg_class c join pg_namespace n on n.oid = "
                              u"c.relnamespace where c.oid = to_regclass('sql_type')), current_schema())"_s,
                              {} };
        case dialect::tsql:
            return bound_sql{ u"select @@SERVERNAME, '', DB_NAME()"_s, {} };
    }
    return std::nullopt;
}

bound_sql report_database_id(dialect, const QString& report)
{
    return { u"select db_id(?)"_s, { report } };
}

std::optional<bound_sql> quiet_notices(dialect d)
{
    // A second run would otherwise print a notice for every table that is already there.
    if (d != dialect::postgresql)
        return std::nullopt;
    // SET LOCAL lasts until the transaction ends, so it has an effect only inside one.
    return bound_sql{ u"set local client_min_messages = warning"_s, {} };
}

std::optional<bound_sql> demo_date_format(dialect d)
{
    if (d != dialect::tsql)
        return std::nullopt;
    // Under a day-month-year login, 2024-03-05 could otherwise be read as 3 May.
    return bound_sql{ u"SET DATEFORMAT ymd"_s, {} };
}

bound_sql create_right(dialect d, const QString& report)
{
    // If the "Report" schema is missing, its subquery gives null, and the right to create a schema
    // in the database is tested instead.
    if (d == dialect::postgresql)
        return { u"select current_user, coalesce(has_schema_privilege(current_schema(), 'CREATE'), false) and "
                 u"coalesce((select has_schema_privilege(oid, 'CREATE') from pg_namespace where nspname = lower(?)), "
                 u"has_database_privilege(current_database(), 'CREATE'))"_s,
                 { report } };
    return { u"select suser_sname(), case when has_perms_by_name(null, null, 'CREATE TABLE') = 1 and "
             u"has_perms_by_name(?, 'DATABASE', 'CREATE TABLE') = 1 then 1 else 0 end"_s,
             { report } };
}

bound_sql system_tables_there(dialect)
{
    // The name is resolved even though no row can match, so a missing table fails while an
    // existing one gives a single 0.
    return { u"SELECT count(*) FROM sql_type WHERE 1 = 0"_s, {} };
}

QString sql_type_entries_query(dialect)
{
    return u"select sql_id, sql_qx, sql_user, sql_date from sql_type where parenid = :folder order by sql_id"_s;
}

} // namespace zr::app_sql
