/*
 * Makes the databases the tests work on and reads back what ended up in them. The two factories
 * each write a settings file into the site's own folder, and prepared() then makes the schema
 * through the parameters read from it. The queries made here read that same file again through
 * params(), and each opens a transaction of its own, so they share the file and the database but
 * no open connection. Work that needs the owner's rights, the grant and the final drop, goes by
 * the server's parameters instead.
 */
#include "database_sites.h"

#include "app/database_init.h"
#include "app/database_tables.h"
#include "platform/core/connection_settings.h"
#include "platform/core/settings_file.h"
#include "platform/core/settings_keys.h"
#include "platform/testing/test_server.h"
#include "tests/support/process_run.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace zr::test {

namespace {

// The type name stands before each value, so a number and a text that print alike stay apart: a
// text 1 gives QString:1, a 64-bit integer 1 gives qlonglong:1. Null is tested first, because it
// would otherwise read like an empty text of its type.
QString row_text(const QVariantList& row)
{
    QStringList values;
    for (const QVariant& v : row)
        values << (v.isNull() ? u"NULL"_s : QString::fromLatin1(v.typeName()) + u':' + v.toString());
    return values.join(u'|');
}

// The test database's owner, who made the schema and makes and drops the rest, on the server's own driver.
connection_params owner(const test_db::test_database& server)
{
    connection_params p = server.params;
    // Only the way to connect is cleared, and on a copy: the user, the host and the rest stay the
    // owner's, and the site keeps its own driver.
    p.driver.clear();
    p.odbc.clear();
    p.options.clear();
    return p;
}

} // namespace

outcome vorden(const QStringList& args, const QString& working_directory, int wait_ms)
{
    run_options options;
    options.working_dir = working_directory;
    // Any negative wait becomes 300000 ms, which is five minutes; 0 and above are passed on
    // unchanged.
    options.timeout_ms = wait_ms < 0 ? 300000 : wait_ms; // as long as CTest lets the test run
    // A scenario runs in the scenario driver's own program; everything else in vorden.
    const char* program = args.contains(u"--script"_s) ? ZR_VORDEN_SCENARIO : ZR_VORDEN;
    const run_result r = run_program(QString::fromUtf8(program), args, options);
    return { r.exit_code, QString::fromUtf8(r.out), QString::fromUtf8(r.err) };
}

std::unique_ptr<database_site> database_site::sqlite()
{
    // The constructor is private, so std::make_unique cannot call it.
    std::unique_ptr<database_site> site(new database_site);
    settings_file s = settings_file::empty(site->settings());
    s.set(u"TThisdata"_s, u"Dialect"_s, u"sqlite"_s);
    s.set(u"TThisdata"_s, u"Database"_s, u"vorden.db"_s);
    s.set(u"TThisdata"_s, u"Report"_s, u"report.db"_s);
    if (!s.save())
        return nullptr;
    return site;
}

std::unique_ptr<database_site> database_site::postgresql(bool odbc, const QString& login)
{
    std::unique_ptr<database_site> site(new database_site);
    // The server part is held by the site from here on, so an early return below still runs the
    // destructor's clean-up.
    site->server_ = test_db::postgresql_database(odbc);
    if (!site->server_)
        return nullptr;
    const connection_params& p = site->server_->params;
    if (!login.isEmpty()) {
        // The owner makes the grant, since the login has no rights on the schema to give.
        // disconnect() commits, so its result counts as much as the statement's.
        transaction t;
        t.params = owner(*site->server_);
        if (t.connect() != 0 || !t.execute(u"grant usage on schema %1 to %2"_s.arg(site->schema(), login)) ||
            !t.disconnect())
            return nullptr;
    }
    settings_file s = settings_file::empty(site->settings());
    // The login goes into a copy. owner() starts from server_->params, and the destructor still
    // needs the owner's name there.
    connection_params written = p;
    written.user = login.isEmpty() ? p.user : login;
    // The destructor and shape() build this name again from schema(): t1 gives t1_report. Change
    // it in all three places together.
    written.report = site->schema() + u"_report"_s;
    write_connection_section(s, system_database_section, written);
    if (!s.save())
        return nullptr;
    return site;
}

// The schema itself goes with the test server's schema; the Report schema the system made beside it goes here.
database_site::~database_site()
{
    // Without a server the files go with the temporary folder, and there is nothing to drop.
    if (!server_)
        return;
    transaction t;
    // Taken from server_ and not from params(): the settings file may name the restricted login,
    // or may not have been written yet.
    t.params = owner(*server_);
    if (t.connect() == 0) {
        (void)t.execute(u"set local client_min_messages = warning"_s);
        (void)t.execute(u"drop schema if exists %1_report cascade"_s.arg(schema()));
        (void)t.disconnect();
    }
}

std::unique_ptr<database_site> prepared(std::unique_ptr<database_site> site, bool demo)
{
    if (site)
        if (auto done = init_database(site->params(), demo); !done) {
            // Marks the test as failed but does not leave it, so the caller still has to look for
            // null.
            ADD_FAILURE() << done.error().toStdString();
            return nullptr;
        }
    return site;
}

connection_params database_site::params() const
{
    // Loaded anew at each call, so a change to the file counts from the next call on. A file that
    // does not load gives default parameters.
    const auto s = settings_file::load(settings());
    return s ? connection_params_from(s.value(), u"TThisdata"_s) : connection_params{};
}

QString database_site::run(const QStringList& statements) const
{
    transaction t;
    t.params = params();
    if (t.connect() != 0)
        return t.sqlerrtext;
    for (const QString& sql : statements)
        if (auto done = t.execute(sql); !done)
            return done.error() + u" (in: "_s + sql.left(60) + u')';
    // The commit can fail after every statement ran, so its error is returned too.
    const auto committed = t.disconnect();
    return committed ? QString() : committed.error();
}

QVariant database_site::value(const QString& sql, const QVariantList& binds) const
{
    transaction t;
    t.params = params();
    if (t.connect() != 0)
        return {};
    const auto row = t.select_row(sql, binds);
    // The first test is whether the query ran, the second whether it found a row.
    return row && row.value() ? row.value()->at(0) : QVariant();
}

std::map<QString, QStringList> database_site::contents() const
{
    std::map<QString, QStringList> tables;
    transaction t;
    t.params = params();
    if (t.connect() != 0)
        return { { u"connection"_s, { t.sqlerrtext } } };
    for (const system_table& table : system_tables()) {
        // The entry is made before the query, so an empty table still appears, with an empty list.
        // A failed query leaves its error there as a row, where a comparison shows it.
        QStringList& rows = tables[table.name];
        const auto got = t.select(u"select * from "_s + qualified_name(t, table));
        if (!got) {
            rows << got.error();
            continue;
        }
        for (const QVariantList& row : got.value())
            rows << row_text(row);
        // The select names no order, so two equal tables could otherwise list their rows
        // differently.
        rows.sort();
    }
    return tables;
}

QStringList database_site::shape() const
{
    transaction t;
    t.params = params();
    if (t.connect() != 0)
        return { t.sqlerrtext };
    // coalesce keeps a null from turning the whole joined text into null: a column without a
    // character length gives 0, and an index SQLite made by itself, which has no sql, gives an
    // empty text.
    const QString query =
      on_server() ? u"select table_schema || '.' || table_name || '.' || column_name || ' ' || data_type || ' ' || "
                    u"coalesce(character_maximum_length, 0) || ' ' || is_nullable from information_schema.columns "
                    u"where table_schema in (?, ?) union all select schemaname || ' ' || indexdef from pg_indexes "
                    u"where schemaname in (?, ?)"_s
                  : u"select type || ' ' || name || ' ' || coalesce(sql, '') from main.sqlite_master union all "
                    u"select type || ' ' || name || ' ' || coalesce(sql, '') from Report.sqlite_master"_s;
    // The pair of schemas is bound twice, once for each half of the union. schema() reads through
    // server_, so it may be called only on a server.
    const QVariantList binds = on_server()
                                 ? QVariantList{ schema(), schema() + u"_report"_s, schema(), schema() + u"_report"_s }
                                 : QVariantList{};
    QStringList out;
    if (const auto rows = t.select(query, binds))
        for (const QVariantList& row : rows.value())
            out << row.at(0).toString();
    else
        out << rows.error();
    out.sort();
    return out;
}

} // namespace zr::test
