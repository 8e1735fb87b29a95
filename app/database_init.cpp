/*
 * Brings a database up to the schema the application carries, for whichever dialect the connection
 * names, and can then load demo rows and run the features' upgrades. SQLite goes to set_up_sqlite,
 * while the server dialects run here on one transaction: check, create, add columns, check again,
 * demo data. On a server each step runs only if the one before succeeded, and a failed step is
 * rolled back. The upgrades come last, on a second connection, so they find the schema in place.
 */
#include "app/database_init.h"

#include "app/app_statements.h"
#include "app/database_setup.h"
#include "app/database_tables.h"
#include "app/schema_check.h"

#include <QRegularExpression>

#include <set>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// The Transact-SQL script of "Report" is written to run inside that database; here it runs beside the system
// database through the same connection, so its names get the database in front.
QString in_report_database(QString text, const QString& database)
{
    // The word boundary keeps a longer name that merely ends in dbo from matching. The replacement
    // itself contains "dbo.", which does no harm because replaced text is not searched again.
    static const QRegularExpression dbo(uR"(\bdbo\.)"_s);
    return text.replace(dbo, quoted_identifier(dialect::tsql, database) + u".dbo."_s);
}

// A failed query passes its own error on; no row, or a null in the first column, means the
// database does not exist. This has to be known before tsql/report.sql runs, since its tables go
// into that database.
status check_report_database(transaction& t)
{
    const auto row = select_row(t, app_sql::report_database_id(t.sql_dialect(), report_name(t.params)));
    if (!row)
        return fail(row.error());
    if (!row.value() || row.value()->at(0).isNull())
        return fail(u"服务器上没有 Report 数据库 %1：请先按系统数据库的排序规则建好它"_s.arg(report_name(t.params)));
    return ok_status();
}

status create_server_schema(transaction& t)
{
    if (t.sql_dialect() == dialect::postgresql) {
        if (const auto quiet = app_sql::quiet_notices(t.sql_dialect()))
            if (auto done = execute(t, *quiet); !done)
                return fail(done.error());
        // One PostgreSQL script holds both parts, so renaming its report schema is enough;
        // Transact-SQL has a script for each database.
        return run_script(t, in_report_schema(carried_script(u"postgresql/schema.sql"_s), report_name(t.params)));
    }
    if (auto done = run_script(t, carried_script(u"tsql/schema.sql"_s)); !done)
        return done;
    return run_script(t, in_report_database(carried_script(u"tsql/report.sql"_s), report_name(t.params)));
}

// Before the scripts: "Report" is there (Transact-SQL) and the tables of the system's names are the system's.
status check_server_before_creating(transaction& t)
{
    if (t.sql_dialect() == dialect::tsql)
        if (auto exists = check_report_database(t); !exists)
            return exists;
    return check_before_creating(t, system_tables());
}

// Asked only after a statement failed: the login's name, and whether it may create the tables where init-db
// creates them.
std::optional<std::pair<QString, bool>> create_right(transaction& t)
{
    using col = app_sql::create_right_col;
    const auto row = select_row(t, app_sql::create_right(t.sql_dialect(), report_name(t.params)));
    if (!row || !row.value())
        return std::nullopt;
    return std::make_pair(value_at(*row.value(), col::login).toString(),
                          value_at(*row.value(), col::may_create).toBool());
}

status init_server(const connection_params& p, bool demo)
{
    transaction t;
    t.params = p;
    if (t.connect() != 0)
        return fail(t.sqlerrtext);
    if (auto checked = check_server_before_creating(t); !checked) {
        (void)t.rollback();
        return checked;
    }
    // The first error stays in made: once it holds a failure the later steps are skipped, and the
    // caller gets that error alone or inside the message about the missing right.
    status made = create_server_schema(t);
    if (made)
        made = add_missing_columns(t, system_tables());
    if (made)
        made = check_after_creating(t, system_tables());
    if (made && demo)
        made = load_demo_data(t);
    if (made)
        return t.disconnect();
    (void)t.rollback();
    // The rollback comes first because PostgreSQL refuses further statements in a transaction
    // where one has failed, and create_right has to run a query. Only a definite no changes the
    // message; an unknown right leaves the error as it was.
    if (const auto right = create_right(t); right && !right->second)
        return fail(u"登录名 %1 不能在这个数据库里建表：请数据库的所有者运行 init-db，或授予这个登录名建表的权限"
                    u"（%2）"_s.arg(right->first, made.error()));
    return made;
}

} // namespace

QString report_name(const connection_params& p)
{
    return report_database_name(p.sql_dialect, p.report);
}

status load_demo_data(transaction& t)
{
    // The table name is a group of its own so that it alone gets replaced. No multiline option is
    // needed: script_statements has removed comment lines and leading blanks, so INSERT stands at
    // the very start of the text.
    static const QRegularExpression target(uR"(^(\s*INSERT\s+INTO\s+)(\w+))"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    struct statement
    {
        QString sql;
        QString table;
    };
    std::vector<statement> statements;
    for (const auto& [script, in_report] : { std::pair(u"demo.sql"_s, false), std::pair(u"demo_report.sql"_s, true) })
        for (QString sql : script_statements(carried_script(script))) {
            // A statement that is not an INSERT keeps its text and gets an empty table name, which
            // exempts it from the emptiness test below and makes it run every time.
            const auto m = target.match(sql);
            const QString table = m.hasMatch() ? qualified_name(t, { m.captured(2), in_report }) : QString();
            if (m.hasMatch())
                sql.replace(m.capturedStart(2), m.capturedLength(2), table);
            statements.push_back({ sql, table });
        }
    // Emptiness is taken before the first insert, so that two statements into one table both run.
    std::set<QString> filled;
    for (const statement& s : statements) {
        if (s.table.isEmpty() || filled.count(s.table))
            continue;
        const auto row = select_row(t, app_sql::count_rows(t.sql_dialect(), s.table));
        if (!row)
            return fail(row.error());
        if (row.value() && row.value()->at(0).toLongLong() > 0)
            filled.insert(s.table);
    }
    if (const auto format = app_sql::demo_date_format(t.sql_dialect()))
        if (auto done = execute(t, *format); !done)
            return fail(done.error());
    for (const statement& s : statements)
        if (!filled.count(s.table))
            if (auto done = t.execute(s.sql); !done)
                return fail(done.error() + u" (in: "_s + s.sql.left(80) + u')');
    return ok_status();
}

status init_database(const connection_params& p, bool demo)
{
    if (p.refused)
        return fail(refusal_text(*p.refused));
    if (p.sql_dialect != dialect::sqlite)
        return init_server(p, demo);
    return set_up_sqlite(p.database, p.report, demo);
}

// The upgrades run in the registry's order and stop at the first failure, whose message gets the
// upgrade's name in front. The rollback reaches only this second connection: the schema and demo
// data of the first call stay.
status init_database(const connection_params& p,
                     bool demo,
                     const database_upgrade_registry& upgrades,
                     const std::function<void(const QString& line)>& say)
{
    if (const status made = init_database(p, demo); !made)
        return made;
    transaction t;
    t.params = p;
    if (t.connect() != 0)
        return fail(t.sqlerrtext);
    for (const database_upgrade& u : upgrades.all())
        if (const status done = u.run(t, say); !done) {
            (void)t.rollback();
            return fail(u"%1：%2"_s.arg(u.name, done.error()));
        }
    return t.disconnect();
}

} // namespace zr
