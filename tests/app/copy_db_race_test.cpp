// vorden copy-db while another program writes one of its two databases: a catalogue command (a new folder) and a
// monitor's row of history, given by a `vorden-scenario --script` run. Whatever the order the two come in, the target
// must end as the copy of the source with the writer's rows on top, or as the writer left it with the copy refused;
// never a mixture, and never a copy that says it got through with rows missing.
#include "database_sites.h"

#include "app/copy_db.h"
#include "app/database_tables.h"
#include "tests/support/process_run.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

using test::database_site;
using test::prepared;
using test::started_program;

// Where nothing but the copy's length lets the writer come while it runs: enough history that the copy is busy with
// it a good while after its first table. Where a held lock makes the copy wait, a little.
constexpr int long_history = 200000;
constexpr int short_history = 2000;

const QString folder = u"复制时新建"_s;
const QString writer_site = u"writer"_s;

void seed_history(const database_site& site, int rows)
{
    const QString n = QString::number(rows);
    const QString sql =
      site.on_server()
        ? u"insert into help_meshwork_history (run_time, id_name, id, rtt1, status, quality, score) "
          u"select timestamp '2026-01-01 00:00:00' + i * interval '1 second', '站点' || (i % 50), 'h' || (i % 50), "
          u"i % 1000, '优', '良', '99' from generate_series(1, %1) i"_s.arg(n)
        : u"with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
          u"insert into help_meshwork_history (run_time, id_name, id, rtt1, status, quality, score) "
          u"select datetime('2026-01-01 00:00:00', '+' || i || ' seconds'), '站点' || (i % 50), 'h' || (i % 50), "
          u"i % 1000, '优', '良', '99' from n"_s.arg(n);
    ASSERT_EQ(site.run({ sql }), QString());
}

std::unique_ptr<database_site> source_site(std::unique_ptr<database_site> site, int history)
{
    auto made = prepared(std::move(site), true);
    if (made)
        seed_history(*made, history);
    return made;
}

// What the writer does: a new folder below the catalogue's root, the way an administrator makes it, then a row of
// history as a monitor run stores it.
QString writer_script()
{
    return QStringList{ u"set cadre_code A001"_s,
                        u"set dg_right1 TTTTTTTTTTTTTTT"_s,
                        u"open w_vorden_tool"_s,
                        u"dialog w_vorden_tool_create_dir type sle_1 "_s + folder,
                        u"dialog w_vorden_tool_create_dir press cb_3"_s,
                        u"choose m_f"_s,
                        u"rclick-label w_vorden_tool tv_1 临澜市地方税务局"_s,
                        u"messages"_s,
                        u"sql \"insert into help_meshwork_history (run_time, id, status) values "
                        u"('2030-01-01 00:00:00', '%1', '优')\""_s.arg(writer_site) }
             .join(u'\n') +
           u'\n';
}

// The writer's rows the database holds: its folder, its log row and its history row.
int writer_rows(const database_site& site)
{
    return site
      .value(u"select (select count(*) from sql_type where sql_id = ? and parenid = ?) + (select count(*) from "
             u"sql_type_log where entry = ?) + (select count(*) from help_meshwork_history where id = ?)"_s,
             { folder, u"\\root"_s, folder, writer_site })
      .toInt();
}

void take_away_writer_rows(const database_site& site)
{
    ASSERT_EQ(site.run({ u"delete from sql_type where sql_id = '%1'"_s.arg(folder),
                         u"delete from sql_type_log where entry = '%1'"_s.arg(folder),
                         u"delete from help_meshwork_history where id = '%1'"_s.arg(writer_site) }),
              QString());
}

// Every table's rows as SQLite holds them, so that databases of two dialects compare.
std::map<QString, QStringList> rows_of(const database_site& site)
{
    if (!site.on_server())
        return site.contents();
    const auto copy = prepared(database_site::sqlite());
    if (!copy)
        return {};
    const auto copied = copy_database(site.params(), copy->params(), {});
    EXPECT_TRUE(copied) << copied.error().toStdString();
    return copy->contents();
}

class copy_db_race : public ::testing::Test
{
protected:
    started_program copy_db(const database_site& from, const database_site& to, bool replace)
    {
        QStringList args{ u"copy-db"_s, u"--from"_s, from.settings(), u"--settings"_s, to.settings() };
        if (replace)
            args << u"--replace"_s;
        return test::start_program(QStringLiteral(ZR_VORDEN), args);
    }

    started_program writer(const database_site& on)
    {
        QFile f(dir_.filePath(u"writer.scenario"_s));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(writer_script().toUtf8());
        f.close();
        return test::start_program(QStringLiteral(ZR_VORDEN_SCENARIO),
                                   { u"--script"_s, f.fileName(), u"--settings"_s, on.settings() });
    }

    // The programs' end: the exit code, with what they said on standard error when it is not the one expected.
    static void expect_end(started_program& p, int exit_code, const char* what)
    {
        ASSERT_TRUE(p.wait()) << what << " did not end";
        EXPECT_EQ(p.exit_code(), exit_code) << what << ": " << p.err().toStdString() << p.out().toStdString();
    }

    QTemporaryDir dir_;
};

// The server's processes that wait for a lock on a table of the site's schemas.
int waiting_on(const database_site& site)
{
    return site
      .value(u"select count(distinct l.pid) from pg_locks l join pg_class c on c.oid = l.relation join pg_namespace "
             u"s on s.oid = c.relnamespace where not l.granted and s.nspname in (lower(?), lower(?))"_s,
             { site.schema(), site.schema() + u"_report"_s })
      .toInt();
}

// Asks until ready() holds; false once one of the programs has ended without it.
bool until(const std::function<bool()>& ready, std::initializer_list<started_program*> programs)
{
    for (;;) {
        if (ready())
            return true;
        for (started_program* p : programs)
            if (!p->running())
                return ready();
        QThread::msleep(20);
    }
}

// Another program in the middle of writing the target's last table: the copy, which takes the tables in the
// schema's order, waits for it holding the others.
class held_last_table
{
public:
    explicit held_last_table(const database_site& site)
    {
        t_.params = site.params();
        EXPECT_EQ(t_.connect(), 0) << t_.sqlerrtext.toStdString();
        const QString table = qualified_name(t_, system_tables().back());
        const auto locked = t_.execute(u"lock table %1 in row exclusive mode"_s.arg(table));
        EXPECT_TRUE(locked) << locked.error().toStdString();
    }
    void release() { (void)t_.disconnect(); }

private:
    transaction t_;
};

// The copy waits for a writer that came first; a writer that comes while the copy runs waits for it, reads and all,
// and then makes its folder in the copied catalogue.
TEST_F(copy_db_race, a_writer_of_a_postgresql_target_waits_for_the_copy_and_lands_on_top)
{
    const auto source = source_site(database_site::sqlite(), short_history);
    ASSERT_TRUE(source);
    const auto target = prepared(database_site::postgresql(false), true);
    ZR_NEED_SITE(target);
    held_last_table first(*target);
    auto copy = copy_db(*source, *target, true);
    ASSERT_TRUE(copy.started());
    ASSERT_TRUE(until([&] { return waiting_on(*target) == 1; }, { &copy })) << copy.err().toStdString();
    auto write = writer(*target);
    ASSERT_TRUE(write.started());
    ASSERT_TRUE(until([&] { return waiting_on(*target) == 2; }, { &copy, &write }))
      << "the writer did not wait for the copy: " << write.out().toStdString();
    first.release();
    expect_end(copy, 0, "the copy");
    expect_end(write, 0, "the writer");
    EXPECT_TRUE(copy.out().contains("vorden: 已核对："_ba)) << copy.out().toStdString();
    EXPECT_TRUE(write.out().contains(R"({"messages":[]})"_ba)) << write.out().toStdString();
    EXPECT_EQ(writer_rows(*target), 3);
    take_away_writer_rows(*target);
    EXPECT_EQ(rows_of(*target), source->contents());
}

class copy_db_race_server_source
  : public copy_db_race
  , public ::testing::WithParamInterface<bool>
{
};

// The copy reads its source in one snapshot: rows written there after it began are not copied, even those of tables
// it reads later.
TEST_P(copy_db_race_server_source, rows_written_after_the_copy_began_are_not_copied)
{
    const auto source = source_site(database_site::postgresql(GetParam()), short_history);
    ZR_NEED_SITE(source);
    const auto target = prepared(database_site::postgresql(false));
    ASSERT_TRUE(target);
    held_last_table first(*target);
    auto copy = copy_db(*source, *target, false);
    ASSERT_TRUE(copy.started());
    ASSERT_TRUE(until([&] { return waiting_on(*target) == 1; }, { &copy })) << copy.err().toStdString();
    auto write = writer(*source);
    expect_end(write, 0, "the writer");
    EXPECT_TRUE(write.out().contains(R"({"messages":[]})"_ba)) << write.out().toStdString();
    ASSERT_EQ(writer_rows(*source), 3);
    first.release();
    expect_end(copy, 0, "the copy");
    EXPECT_EQ(writer_rows(*target), 0);
    take_away_writer_rows(*source);
    EXPECT_EQ(rows_of(*target), rows_of(*source));
}

INSTANTIATE_TEST_SUITE_P(postgresql, copy_db_race_server_source, ::testing::Values(false, true), [](const auto& info) {
    return std::string(info.param ? "psqlodbc" : "qpsql");
});

// A SQLite target that another program keeps writing through the whole busy timeout: the copy gives up, says why,
// and changes nothing.
TEST_F(copy_db_race, a_copy_onto_a_sqlite_target_another_program_writes_is_refused)
{
    const auto source = source_site(database_site::sqlite(), short_history);
    const auto target = prepared(database_site::sqlite(), true);
    ASSERT_TRUE(source && target);
    const auto before = target->contents();
    transaction other;
    other.params = target->params();
    ASSERT_EQ(other.connect(), 0) << other.sqlerrtext.toStdString();
    ASSERT_TRUE(other.lock_for_change(u"sql_type"_s));
    auto copy = copy_db(*source, *target, true);
    expect_end(copy, 1, "the copy");
    (void)other.disconnect();
    EXPECT_EQ(QString::fromUtf8(copy.err()),
              u"vorden: 目标数据库正被另一个程序写着，等到时限也没能锁住它；什么也没有复制\n"_s);
    EXPECT_TRUE(copy.out().isEmpty()) << copy.out().toStdString();
    EXPECT_EQ(target->contents(), before);
}

// On SQLite a writer that comes while the copy runs waits for the copy's lock on its file, for as long as the busy
// timeout lets it: each of its two writes either gets through afterwards or tells why it did not. The copy is not
// disturbed.
class copy_db_race_sqlite
  : public copy_db_race
  , public ::testing::WithParamInterface<bool>
{
};

TEST_P(copy_db_race_sqlite, a_writer_waits_for_the_copy_or_says_it_could_not_write)
{
    const bool on_target = GetParam();
    const auto source = source_site(database_site::sqlite(), long_history);
    const auto target = prepared(database_site::sqlite(), true);
    ASSERT_TRUE(source && target);
    const auto source_rows = source->contents();
    auto copy = copy_db(*source, *target, true);
    ASSERT_TRUE(copy.started());
    // Its first table is copied: the copy holds its locks.
    ASSERT_TRUE(copy.wait_for_output(120000)) << copy.err().toStdString();
    const database_site& written = on_target ? *target : *source;
    auto write = writer(written);
    expect_end(copy, 0, "the copy");
    ASSERT_TRUE(write.wait()) << "the writer did not end";
    const QByteArray said = write.out();
    // The folder: made, or refused with the reason in its box; the history row: stored, or the run stops there.
    const bool made = said.contains(R"({"messages":[]})"_ba);
    const bool stored = !said.contains(R"({"error":)"_ba);
    EXPECT_TRUE(made || said.contains("目录没有作任何修改"_ba)) << said.toStdString();
    EXPECT_TRUE(stored || said.contains("database is locked"_ba)) << said.toStdString();
    EXPECT_EQ(write.exit_code(), stored ? 0 : 2) << said.toStdString();
    EXPECT_EQ(writer_rows(written), (made ? 2 : 0) + (stored ? 1 : 0)) << said.toStdString();
    std::printf(
      "the writer's folder %s, its history row %s\n", made ? "made" : "refused", stored ? "stored" : "refused");
    std::fflush(stdout);
    take_away_writer_rows(written);
    EXPECT_EQ(target->contents(), source_rows);
    EXPECT_EQ(source->contents(), source_rows);
}

INSTANTIATE_TEST_SUITE_P(sqlite, copy_db_race_sqlite, ::testing::Values(true, false), [](const auto& info) {
    return std::string(info.param ? "writer_on_the_target" : "writer_on_the_source");
});

} // namespace
} // namespace zr
