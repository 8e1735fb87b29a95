/*
 * Creates the schema from scripts in the application's Qt resources: a script is read as text, cut
 * into statements and run one by one on a transaction. For SQLite the system database and the
 * "Report" file are created, extended and checked on separate connections; only the demo data uses
 * one connection that knows both. A check before the work refuses files whose tables clash with
 * the system's, and another confirms the outcome. The initial settings file is written here too.
 */
#include "app/database_setup.h"

#include "app/database_init.h"
#include "app/schema_check.h"
#include "platform/core/settings_file.h"
#include "platform/core/settings_keys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace zr {

// A name that cannot be opened gives an empty text, from which script_statements makes no
// statements, so run_script then succeeds without doing anything.
QString carried_script(const QString& name)
{
    QFile f(u":/db/"_s + name);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Only a semicolon that ends a trimmed line closes a statement; one in the middle of a line stays
// inside it. The lines "CREATE TABLE a (", "x int" and ");" are gathered until the third, then
// stored without the semicolon. Blank lines within a statement are kept, and a last statement
// without a semicolon still counts.
QStringList script_statements(const QString& text)
{
    QStringList statements;
    QString statement;
    const QStringList lines = text.split(u'\n');
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(u"--"_s) || (line.isEmpty() && statement.isEmpty()))
            continue;
        statement += raw + u'\n';
        if (line.endsWith(u';')) {
            statement = statement.trimmed();
            statement.chop(1);
            statements << statement;
            statement.clear();
        }
    }
    if (!statement.trimmed().isEmpty())
        statements << statement.trimmed();
    return statements;
}

// Stops at the first failing statement and neither commits nor rolls back: what ran before it is
// the caller's to settle.
status run_script(transaction& t, const QString& text)
{
    for (const QString& statement : script_statements(text))
        if (auto done = t.execute(statement); !done)
            return fail(done.error() + u" (in: "_s + statement.left(80) + u')');
    return ok_status();
}

QString in_report_schema(QString text, const QString& report_schema)
{
    // create_server_schema passes a name that report_database_name has already produced, so that
    // function must give its own result back unchanged.
    const QString schema =
      quoted_identifier(dialect::postgresql, report_database_name(dialect::postgresql, report_schema));
    // Matching is case-sensitive and starts at a word boundary: report.login_id is renamed,
    // my_report.login_id is not. In the statement that creates the schema no dot follows the name,
    // hence the second replacement.
    text.replace(QRegularExpression(u"\\breport\\."_s), schema + u'.');
    text.replace(QRegularExpression(u"SCHEMA IF NOT EXISTS report\\b"_s), u"SCHEMA IF NOT EXISTS "_s + schema);
    return text;
}

namespace {

status run_on_sqlite(const QString& file, const QStringList& scripts)
{
    transaction t;
    t.params.sql_dialect = dialect::sqlite;
    t.params.database = file;
    if (t.connect() != 0)
        return fail(t.sqlerrtext);
    for (const QString& s : scripts)
        if (auto done = run_script(t, carried_script(s)); !done) {
            (void)t.rollback();
            return done;
        }
    return t.disconnect();
}

// The system's tables of one of the two SQLite files.
std::vector<system_table> tables_of_file(bool in_report)
{
    std::vector<system_table> tables;
    for (const system_table& table : system_tables())
        if (table.in_report == in_report)
            tables.push_back(table);
    return tables;
}

// What is wrong with the system's tables in the two files, each file checked on its own connection: the system
// database holds all but the "Report" tables, the "Report" file those. A file that is not there holds none.
result<QStringList> sqlite_faults(const QString& database, const QString& report, bool every_table)
{
    QStringList faults;
    for (const auto& [file, in_report] : { std::pair(database, false), std::pair(report, true) }) {
        // Connecting to a missing SQLite file can create it, so the check before creation skips
        // such a file. The check afterwards, with every_table set, opens both files regardless.
        if (!every_table && !QFileInfo::exists(file))
            continue;
        transaction t;
        t.params.database = file;
        if (t.connect() != 0)
            return result<QStringList>::failure(t.sqlerrtext);
        const auto found = table_faults(t, tables_of_file(in_report), every_table);
        if (!found)
            return found;
        faults << *found;
    }
    return success(faults);
}

// The columns an older file's tables lack, added on the file's own connection (see add_missing_columns).
status add_sqlite_columns(const QString& file, bool in_report)
{
    transaction t;
    t.params.database = file;
    if (t.connect() != 0)
        return fail(t.sqlerrtext);
    if (auto added = add_missing_columns(t, tables_of_file(in_report)); !added) {
        (void)t.rollback();
        return added;
    }
    return t.disconnect();
}

// Opening for writing truncates, so an existing file has to return before that. The new file stays
// empty, which SQLite takes as a database without tables.
bool touch(const QString& path)
{
    if (QFileInfo::exists(path))
        return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

} // namespace

status set_up_sqlite(const QString& database, const QString& report, bool demo)
{
    // Before anything is made: what is there holds the system's tables or none of their names.
    const auto before = sqlite_faults(database, report, false);
    if (!before)
        return fail(before.error());
    if (auto checked = checked_before_creating(*before); !checked)
        return checked;
    if (!touch(database) || !touch(report))
        return fail(u"没能建立数据库文件 %1 和 %2"_s.arg(database, report));
    if (auto done = run_on_sqlite(report, { u"sqlite/report.sql"_s }); !done)
        return done;
    if (auto done = run_on_sqlite(database, { u"sqlite/schema.sql"_s }); !done)
        return done;
    for (const auto& [file, in_report] : { std::pair(report, true), std::pair(database, false) })
        if (auto added = add_sqlite_columns(file, in_report); !added)
            return added;
    const auto after = sqlite_faults(database, report, true);
    if (!after)
        return fail(after.error());
    if (auto checked = checked_after_creating(*after); !checked)
        return checked;
    if (!demo)
        return ok_status();
    // Both paths are set on this connection because load_demo_data fills tables of the system
    // database and of "Report" in one pass.
    transaction t;
    t.params.database = database;
    t.params.report = report;
    if (t.connect() != 0)
        return fail(t.sqlerrtext);
    if (auto done = load_demo_data(t); !done)
        return done;
    return t.disconnect();
}

// Commits on success but neither connects nor rolls back: after an error the transaction is still
// open and the caller has to end it. Unlike load_demo_data, this runs the demo scripts without
// looking for existing rows.
status set_up_postgresql(transaction& t, const QString& report_schema, bool demo)
{
    auto in_schema = [&](const QString& text) { return in_report_schema(text, report_schema); };
    if (auto done = run_script(t, in_schema(carried_script(u"postgresql/schema.sql"_s))); !done)
        return done;
    if (demo) {
        if (auto done = run_script(t, carried_script(u"demo.sql"_s)); !done)
            return done;
        if (auto done = run_script(t, in_schema(carried_script(u"postgresql/demo_report.sql"_s))); !done)
            return done;
    }
    return t.commit();
}

status write_default_settings(const QString& path)
{
    // Starting from empty settings means nothing of a file already at path is carried over;
    // run_init_db_command gets here only when path is neither a file nor a link.
    settings_file s = settings_file::empty(path);
    using name = setting_name;
    const std::pair<name, QString> written[] = {
        { name::dialect, u"sqlite"_s },
        { name::database, u"vorden.db"_s },
        { name::report, u"report.db"_s },
        { name::user_code, u"A001"_s },
        { name::user_inspector, u"信息中心:张明"_s },
        { name::user_rights, u"TTTTTTTTTTTTTTT"_s },
        { name::user_site_pattern, u"%"_s },
        { name::user_version_right, u"T"_s },
        { name::user_type_id, u"V3.2版"_s },
        { name::ping_count, u"4"_s },
        { name::ping_interval, u"1000"_s },
        { name::ping_timeout, u"1000"_s },
        { name::ping_concurrency, u"64"_s },
        { name::ping_program, QString() },
        { name::query_login, u"zjs3955"_s },
    };
    for (const auto& [key, value] : written)
        set_setting(s, key, value);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return s.save();
}

} // namespace zr
