/*
 * Checks that init-db can be run over and over on one database: what is there stays, what an older
 * layout lacks is added, and a layout it cannot extend stops it with nothing changed. The checks
 * are plain functions that take a database_site; TEST bodies hand them a SQLite one, TEST_P bodies
 * a PostgreSQL one for each of two drivers. They run the command, put the database into an older
 * or foreign state through site.run where they need one, and then look at the layout (site.shape)
 * or the rows (site.contents). Other tests compare the dialects' scripts with each other, or call
 * columns_to_add without a database.
 */
#include "database_sites.h"

#include "app/database_setup.h"
#include "app/database_tables.h"
#include "app/schema_check.h"
#include "platform/core/settings_file.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace zr;
using zr::test::database_site;
using zr::test::vorden;

namespace {

// The script of each dialect names its tables in its own way; the names are what counts.
QStringList tables_of(const QStringList& scripts)
{
    QStringList names;
    for (const QString& s : scripts)
        names << tables_created_by(carried_script(s));
    // Sorting makes the order of scripts and statements irrelevant. A table created twice stays in
    // the list twice, so it would still show as a difference between dialects.
    names.sort();
    return names;
}

// The name goes into the statement as it stands, so the qualified one from login_table works as
// well as a bare one.
long long count(const database_site& site, const QString& table)
{
    return site.value(u"select count(*) from "_s + table).toLongLong();
}

// Returns void because ASSERT_EQ leaves a function with a bare return. That return ends only this
// helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
void init_db(const database_site& site, bool demo)
{
    QStringList args{ u"init-db"_s, u"--settings"_s, site.settings() };
    if (demo)
        args << u"--demo"_s;
    const auto run = vorden(args);
    ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(u"vorden: 数据库已就绪："_s)) << run.out.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

// The login table lives apart from the others: on a server in a second schema named after the
// site's, so that schema m_x gives m_x_report.login_id, and on SQLite in the database attached as
// Report.
QString login_table(const database_site& site)
{
    return site.on_server() ? site.schema() + u"_report.login_id"_s : u"Report.login_id"_s;
}

// Four runs on one database: two without demo rows, then two with them. The layout after the first
// run is the measure for the three that follow.
void runs_again_changing_nothing(const database_site& site)
{
    ASSERT_NO_FATAL_FAILURE(init_db(site, false));
    const QStringList shape = site.shape();
    // At least one entry for each system table; indexes have entries of their own, so there may be
    // more.
    EXPECT_GE(shape.size(), size_t(system_tables().size()));
    ASSERT_NO_FATAL_FAILURE(init_db(site, false));
    EXPECT_EQ(site.shape(), shape);
    EXPECT_EQ(count(site, u"sql_type"_s), 0);
    EXPECT_EQ(count(site, login_table(site)), 0);

    // The tables are still empty here, which is what lets the demo rows in. They may add rows but
    // must leave the layout alone.
    ASSERT_NO_FATAL_FAILURE(init_db(site, true));
    EXPECT_EQ(site.shape(), shape);
    // The keys are bare table names, so the login table is login_id here and not the qualified
    // name that count needs.
    const auto demo = site.contents();
    EXPECT_EQ(demo.at(u"sql_type"_s).size(), 33);
    EXPECT_EQ(demo.at(u"report_version"_s).size(), 5);
    EXPECT_EQ(demo.at(u"help_meshwork"_s).size(), 10);
    EXPECT_EQ(demo.at(u"login_id"_s).size(), 4);
    // The tables now hold rows, so a second demo run must add none: 33 entries in sql_type stay 33
    // and do not become 66.
    ASSERT_NO_FATAL_FAILURE(init_db(site, true));
    EXPECT_EQ(site.contents(), demo);
    EXPECT_EQ(site.shape(), shape);
}

// Emptiness is judged table by table. The two tables given one foreign row keep just that row,
// while sql_type and help_type, still empty, get their 33 and 6 demo rows in the same run.
void demo_goes_only_into_empty_tables(const database_site& site)
{
    ASSERT_NO_FATAL_FAILURE(init_db(site, false));
    ASSERT_EQ(
      site.run({ u"insert into report_version (version_number, version_text) values ('100', '别的单位')"_s,
                 u"insert into %1 (cadre_no, cadre_name) values ('A001', '另一个人')"_s.arg(login_table(site)) }),
      QString());
    ASSERT_NO_FATAL_FAILURE(init_db(site, true));
    const auto after = site.contents();
    // Fatal, because the next line reads element 0, which an empty list does not have.
    ASSERT_EQ(after.at(u"report_version"_s).size(), 1);
    EXPECT_TRUE(after.at(u"report_version"_s).at(0).contains(u"别的单位"_s));
    ASSERT_EQ(after.at(u"login_id"_s).size(), 1);
    EXPECT_TRUE(after.at(u"login_id"_s).at(0).contains(u"另一个人"_s));
    EXPECT_EQ(after.at(u"sql_type"_s).size(), 33);
    EXPECT_EQ(after.at(u"help_type"_s).size(), 6);
}

// A table of a system name that lacks columns (an older layout, another application's) would pass CREATE TABLE IF
// NOT EXISTS and fail the windows later: init-db names it and its missing columns, and creates nothing.
void a_table_of_another_layout_stops_it_before_it_creates_anything(const database_site& site)
{
    ASSERT_NO_FATAL_FAILURE(init_db(site, false));
    ASSERT_EQ(site.run({ u"drop table help_type"_s,
                         u"alter table sql_type drop column sql_datawinstru"_s,
                         u"alter table sql_type drop column sql_no"_s,
                         u"alter table %1 drop column cadre_name"_s.arg(login_table(site)) }),
              QString());
    // Taken with help_type gone. That table alone would simply be created again, so an unchanged
    // layout after the run shows that the columns of all tables are checked before the first
    // CREATE.
    const QStringList shape = site.shape();
    // Run with --demo so that a check made too late would also show as rows in report_version,
    // counted at the end.
    const auto run = vorden({ u"init-db"_s, u"--demo"_s, u"--settings"_s, site.settings() });
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(run.err.contains(u"sql_type 没有列 sql_no, sql_datawinstru; Report.login_id 没有列 "
                                 u"cadre_name。什么也没有改变"_s))
      << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_EQ(site.shape(), shape); // help_type not made again
    EXPECT_EQ(count(site, u"report_version"_s), 0);
}

// The indexes a schema script creates, by name, in order.
QStringList indexes_of(const QString& script)
{
    // Matches upper-case CREATE INDEX with or without IF NOT EXISTS, as the dialects differ in
    // that; CREATE UNIQUE INDEX would not match. The one capture is the index name.
    static const QRegularExpression created(uR"(CREATE INDEX (?:IF NOT EXISTS )?(\w+))"_s);
    QStringList names;
    auto found = created.globalMatch(carried_script(script));
    while (found.hasNext())
        names << found.next().captured(1);
    // Left in script order, unlike tables_of, so comparing two dialects also compares the order of
    // their indexes.
    return names;
}

// A database made before some of its indexes were in the scripts gets each of them, once, when init-db runs again,
// and keeps every row it had.
void an_older_database_gets_its_indexes_and_keeps_its_rows(const database_site& site)
{
    ASSERT_NO_FATAL_FAILURE(init_db(site, true));
    const QStringList made = site.shape();
    const QStringList indexes = indexes_of(site.on_server() ? u"postgresql/schema.sql"_s : u"sqlite/schema.sql"_s);
    // Guards the loops below: with an empty list nothing would be dropped and nothing checked.
    ASSERT_GE(indexes.size(), 5);
    // The rows come first and the drops are appended after them, so the indexes have to be built
    // over tables that already hold data.
    QStringList older{
        u"insert into help_meshwork_history (run_time, id_name, id, rtt1, status) values ('2026-01-01 10:00:00', "
        u"'城区分局', '127.0.0.2', 3, '通')"_s,
        u"insert into sql_type_trash (trash_id, deleted_by, deleted_at, sql_id, parenid) values ('t1', 'A001', "
        u"'2026-01-02 11:00:00', '旧查询', '\\root')"_s,
        u"insert into sql_type_log (log_no, log_time, user_code, command, entry) values (1, '2026-01-02 11:00:00', "
        u"'A001', 'delete', '旧查询')"_s,
    };
    for (const QString& name : indexes)
        older << u"drop index "_s + name;
    ASSERT_EQ(site.run(older), QString());
    const auto rows = site.contents();
    // Shows that the drops took effect; otherwise the comparison with made further down would hold
    // without init-db doing anything.
    ASSERT_NE(site.shape(), made);

    ASSERT_NO_FATAL_FAILURE(init_db(site, false));
    // The first run puts the indexes back, the second must find them there and neither fail nor
    // add another.
    ASSERT_NO_FATAL_FAILURE(init_db(site, false));
    const QStringList shape = site.shape();
    EXPECT_EQ(shape, made);
    // The closing " ON" keeps a name from also matching a longer one that begins with it: "INDEX a
    // ON" is not found in "INDEX a_b ON".
    for (const QString& name : indexes)
        EXPECT_EQ(shape.filter(u"INDEX %1 ON"_s.arg(name)).size(), 1) << name.toStdString();
    EXPECT_EQ(site.contents(), rows);
}

// A database made before the history kept each run's jitter gets the column once when init-db runs again, and keeps
// the rows it had (their jitter unknown).
void an_older_history_table_gets_the_new_columns_and_keeps_its_rows(const database_site& site)
{
    ASSERT_NO_FATAL_FAILURE(init_db(site, false));
    const QStringList made = site.shape();
    // The old table must differ from the scripted one only by what is missing, so its time column
    // takes the type of the dialect.
    const QString run_time = site.on_server() ? u"timestamp(0)"_s : u"text"_s;
    ASSERT_EQ(site.run({ u"drop table help_meshwork_history"_s,
                         u"create table help_meshwork_history (run_time %1 NOT NULL, id_name varchar(100), "
                         u"id varchar(20) NOT NULL, rtt1 integer, rtt2 integer, rtt3 integer, rtt4 integer, "
                         u"status varchar(10), quality varchar(10), score varchar(20), "
                         u"behind_parent integer NOT NULL DEFAULT 0)"_s.arg(run_time),
                         u"insert into help_meshwork_history (run_time, id_name, id, rtt1, status, behind_parent) "
                         u"values ('2026-01-01 10:00:00', '城区分局', '127.0.0.2', 3, '通', 0)"_s }),
              QString());
    // Proves that the hand-made table really is an older layout before the upgrade is judged.
    ASSERT_NE(site.shape(), made);
    ASSERT_NO_FATAL_FAILURE(init_db(site, false));
    const QStringList upgraded = site.shape();
    if (site.on_server()) {
        EXPECT_EQ(upgraded, made);
    } else {
        // SQLite keeps the text of the statements that made a table, so only its columns can be compared.
        const table_definitions scripted = column_definitions_created_by(carried_script(u"sqlite/schema.sql"_s));
        QStringList columns;
        for (const column_definition& c : scripted.at(u"help_meshwork_history"_s))
            columns << c.name;
        // Without jitter in the script, the comparison below could pass with no column added.
        ASSERT_TRUE(columns.contains(u"jitter"_s));
        // Compares names in table order, so an added column must also stand where the script has
        // it.
        EXPECT_EQ(
          site.value(u"select group_concat(name, ',') from pragma_table_info('help_meshwork_history')"_s).toString(),
          columns.join(u','));
    }
    const auto rows = site.contents();
    ASSERT_EQ(rows.at(u"help_meshwork_history"_s).size(), 1);
    ASSERT_NO_FATAL_FAILURE(init_db(site, false));
    EXPECT_EQ(site.shape(), upgraded);
    EXPECT_EQ(site.contents(), rows);
    // The old row must have null for jitter, not 0, which would read as a measured value.
    EXPECT_EQ(site
                .value(u"select count(*) from help_meshwork_history where id = '127.0.0.2' and rtt1 = 3 and "
                       u"jitter is null"_s)
                .toInt(),
              1);
}

// The parameter chooses the driver: false for qpsql, true for psqlodbc. Each TEST_P below runs
// once with either.
class init_db_postgresql : public ::testing::TestWithParam<bool>
{
};

} // namespace

TEST(system_tables, every_dialect_creates_the_same_tables)
{
    // SQLite and T-SQL spread the tables over two scripts, PostgreSQL has them in one; only the
    // joined lists can be compared.
    const QStringList sqlite = tables_of({ u"sqlite/schema.sql"_s, u"sqlite/report.sql"_s });
    EXPECT_EQ(tables_of({ u"postgresql/schema.sql"_s }), sqlite);
    EXPECT_EQ(tables_of({ u"tsql/schema.sql"_s, u"tsql/report.sql"_s }), sqlite);
    QStringList listed;
    for (const system_table& t : system_tables())
        listed << t.name;
    // system_tables() has an order of its own, so it is compared by count and by its two ends, the
    // login table being last and marked as in the report database.
    EXPECT_EQ(listed.size(), sqlite.size());
    EXPECT_EQ(listed.first(), u"sql_type"_s);
    EXPECT_EQ(listed.last(), u"login_id"_s);
    EXPECT_TRUE(system_tables().back().in_report);
}

TEST(system_tables, every_dialect_creates_the_same_indexes)
{
    const QStringList sqlite = indexes_of(u"sqlite/schema.sql"_s) + indexes_of(u"sqlite/report.sql"_s);
    EXPECT_EQ(indexes_of(u"postgresql/schema.sql"_s), sqlite);
    EXPECT_EQ(indexes_of(u"tsql/schema.sql"_s) + indexes_of(u"tsql/report.sql"_s), sqlite);
}

TEST(init_db, sqlite_runs_again_changing_nothing)
{
    runs_again_changing_nothing(*database_site::sqlite());
}

TEST(init_db, sqlite_an_older_database_gets_its_indexes_and_keeps_its_rows)
{
    an_older_database_gets_its_indexes_and_keeps_its_rows(*database_site::sqlite());
}

TEST(init_db, sqlite_an_older_history_table_gets_the_new_columns_and_keeps_its_rows)
{
    an_older_history_table_gets_the_new_columns_and_keeps_its_rows(*database_site::sqlite());
}

// Only the last columns of a table, each of which can be added to rows already there, make an older layout.
TEST(init_db, columns_to_add_are_the_last_ones_that_take_the_rows_already_there)
{
    // Each column stands for one case: a is NOT NULL without a default and cannot be added to
    // existing rows, b and d may be null, and c is NOT NULL but brings a default.
    const std::vector<column_definition> schema = { { u"a"_s, u"a integer NOT NULL"_s },
                                                    { u"b"_s, u"b varchar(10)"_s },
                                                    { u"c"_s, u"c integer NOT NULL DEFAULT 0"_s },
                                                    { u"d"_s, u"d real"_s } };
    // Here the missing last column b is NOT NULL without a default, so existing rows could not
    // take it.
    const std::vector<column_definition> strict = { { u"a"_s, u"a integer"_s }, { u"b"_s, u"b integer NOT NULL"_s } };
    auto names = [](const std::vector<column_definition>& columns) {
        QStringList out;
        for (const column_definition& c : columns)
            out << c.name;
        return out;
    };
    EXPECT_EQ(names(columns_to_add({ u"a"_s, u"b"_s, u"c"_s, u"d"_s }, schema)), QStringList());
    EXPECT_EQ(names(columns_to_add({ u"a"_s, u"b"_s, u"c"_s }, schema)), QStringList{ u"d"_s });
    EXPECT_EQ(names(columns_to_add({ u"a"_s, u"b"_s }, schema)), (QStringList{ u"c"_s, u"d"_s }));
    // Only b is missing, and it could take the rows, but c and d already stand after it, so it is
    // not at the end and nothing is offered. An empty result thus means either a complete table or
    // one that cannot be extended.
    EXPECT_EQ(names(columns_to_add({ u"a"_s, u"c"_s, u"d"_s }, schema)), QStringList());
    EXPECT_EQ(names(columns_to_add({ u"a"_s, u"d"_s }, schema)), QStringList());
    EXPECT_EQ(names(columns_to_add({ u"a"_s }, strict)), QStringList());
}

TEST(init_db, sqlite_demo_goes_only_into_empty_tables)
{
    demo_goes_only_into_empty_tables(*database_site::sqlite());
}

TEST(init_db, a_report_name_that_would_change_the_statements_is_refused_before_connecting)
{
    QTemporaryDir dir;
    settings_file s = settings_file::empty(dir.filePath(u"vorden.ini"_s));
    s.set(u"TThisdata"_s, u"Dialect"_s, u"postgresql"_s);
    s.set(u"TThisdata"_s, u"Host"_s, u"127.0.0.1"_s);
    // If the name were checked only after connecting, this port would be tried first and the error
    // would be about the connection, not the name.
    s.set(u"TThisdata"_s, u"Port"_s, u"1"_s);
    s.set(u"TThisdata"_s, u"Report"_s, u"report.login_id; drop table sql_type; --"_s);
    // The command gets only the path, so the settings have to be on disk before it runs.
    ASSERT_TRUE(s.save());
    const auto run = vorden({ u"init-db"_s, u"--settings"_s, s.path() });
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(run.err.contains(u"不是简单的名字"_s)) << run.err.toStdString();
}

TEST(init_db, sqlite_a_table_of_another_layout_stops_it_before_it_creates_anything)
{
    a_table_of_another_layout_stops_it_before_it_creates_anything(*database_site::sqlite());
}

TEST_P(init_db_postgresql, a_table_of_another_layout_stops_it_before_it_creates_anything)
{
    const auto site = database_site::postgresql(GetParam());
    ZR_NEED_SITE(site);
    a_table_of_another_layout_stops_it_before_it_creates_anything(*site);
}

// Unquoted, Report=M_X_REPORT meant the schema m_x_report; quoted in every statement, it still does.
TEST(init_db_postgresql_report, a_report_in_capitals_means_the_schema_it_meant_unquoted)
{
    const auto site = database_site::postgresql(false);
    ZR_NEED_SITE(site);
    auto s = settings_file::load(site->settings());
    ASSERT_TRUE(s.ok());
    // PostgreSQL folds unquoted names to lower case but keeps quoted ones as written. For schema
    // m_x the setting becomes M_X_REPORT, which must be lowered before it is quoted to reach
    // m_x_report.
    s.value().set(u"TThisdata"_s, u"Report"_s, (site->schema() + u"_report"_s).toUpper());
    ASSERT_TRUE(s->save());
    ASSERT_NO_FATAL_FAILURE(init_db(*site, true));
    // login_table's name goes unquoted into the query, so the four demo logins are found only if
    // they went into the lower-case schema.
    EXPECT_EQ(count(*site, login_table(*site)), 4);
#ifdef ZR_WITH_HELPDESK
    // The session job sets every user's state through the quoted name: waiting, or querying for a user whom another
    // test signed in on the same server at that moment.
    ASSERT_EQ(site->run({ u"update %1 set come_stat = null"_s.arg(login_table(*site)) }), QString());
    // come_stat was set to null in all rows just before, so the states counted below were written
    // after that.
    const auto sessions = vorden({ u"sessions"_s, u"--settings"_s, site->settings() });
    EXPECT_EQ(sessions.exit_code, 0) << sessions.err.toStdString();
    EXPECT_EQ(
      site->value(u"select count(*) from %1 where come_stat in ('等待', '查询')"_s.arg(login_table(*site))).toInt(), 4);
#endif
}

TEST_P(init_db_postgresql, runs_again_changing_nothing)
{
    const auto site = database_site::postgresql(GetParam());
    ZR_NEED_SITE(site);
    runs_again_changing_nothing(*site);
}

TEST_P(init_db_postgresql, an_older_database_gets_its_indexes_and_keeps_its_rows)
{
    const auto site = database_site::postgresql(GetParam());
    ZR_NEED_SITE(site);
    an_older_database_gets_its_indexes_and_keeps_its_rows(*site);
}

TEST_P(init_db_postgresql, an_older_history_table_gets_the_new_columns_and_keeps_its_rows)
{
    const auto site = database_site::postgresql(GetParam());
    ZR_NEED_SITE(site);
    an_older_history_table_gets_the_new_columns_and_keeps_its_rows(*site);
}

TEST_P(init_db_postgresql, demo_goes_only_into_empty_tables)
{
    const auto site = database_site::postgresql(GetParam());
    ZR_NEED_SITE(site);
    demo_goes_only_into_empty_tables(*site);
}

TEST_P(init_db_postgresql, a_login_that_may_not_create_tables_is_told_so)
{
    // Connects with the server's other login, which lacks the right to create tables.
    const auto site = database_site::postgresql(GetParam(), test_db::pg_server().other_login);
    ZR_NEED_SITE(site);
    const auto run = vorden({ u"init-db"_s, u"--settings"_s, site->settings() });
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(run.err.contains(u"登录名 %1 不能在这个数据库里建表"_s.arg(test_db::pg_server().other_login)))
      << run.err.toStdString();
    // The server's own words must follow the explanation, so that the cause is not lost.
    EXPECT_TRUE(run.err.contains(u"permission denied"_s)) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

// The function names each instance after its driver; googletest allows only letters, digits and
// underscores there, and no name twice.
INSTANTIATE_TEST_SUITE_P(drivers, init_db_postgresql, ::testing::Values(false, true), [](const auto& info) {
    return std::string(info.param ? "psqlodbc" : "qpsql");
});
