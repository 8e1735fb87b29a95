#include "database_sites.h"

#include "app/copy_db.h"
#include "app/database_tables.h"
#include "platform/core/gbk.h"
#include "platform/core/seams.h"
#include "platform/core/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace zr;
using zr::test::database_site;
using zr::test::prepared;
using zr::test::vorden;

namespace {

using make_site = std::function<std::unique_ptr<database_site>()>;

// Names and texts as long as their columns hold in GBK bytes.
const QString name_100 = QString(50, QChar(0x7A0E)); // 税
const QString cadre_50 = QString(25, QChar(0x5F20)); // 张
const QString answer_255 = QString(127, QChar(0x7B54)) + u'x';

QString literal(const QString& text)
{
    return u'\'' + QString(text).replace(u'\'', u"''"_s) + u'\'';
}

// The demo data and rows that are awkward to move: quotes, LIKE wildcards, backslashes, texts as long as their
// columns allow in GBK bytes, a long text with line breaks, nulls and empty texts, a large number, a date-time in a
// daylight-saving gap, and a catalogue of `catalogue` further entries with design rows.
QStringList awkward_rows(int catalogue)
{
    const QString long_text = QString(20000, QChar(0x957F)) + u"\n\t\\n end"_s;
    QStringList rows{
        u"insert into sql_type (sql_id, parenid, sql_qx, sql_qx_nr, sql_user, sql_branch, sql_date, sql_no, "
        u"sql_nono, sql_data, sql_datahere, sql_datawinstru) values "
        u"('O''Brien''s 100% a_b', '\\root', '文件夹', 'TTTTTFFFFF', NULL, '', NULL, '', NULL, NULL, NULL, NULL), "
        u"('C:\\税收\\%_\\', '\\root', '查询', 'TTTTTTTTTT', 'A001', '信息中心:张明', '2011年03月02日', {long}, "
        u"NULL, 'Tthisdata', 'Tthisdata', 'TT'), "
        u"({name}, {name}, '文件夹', '', '', '', '', NULL, '', '', '', ''), "
        u"('trailing blanks  ', '  leading', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"_s,
        u"insert into sql_stru (sql_id, seq, item_name, item_text) values ({name}, NULL, NULL, 'line one\nline "
        u"two\t\\'), "
        u"('O''Brien''s 100% a_b', 2, '%_', '')"_s,
        u"insert into help_type (help_id, help_put_time, help_put_cadre, help_answer_time, help_answer) values "
        u"(NULL, NULL, NULL, NULL, NULL), "
        u"('问\\答''%_', '2011-12-31 23:59:59', 'A001', '2020-03-08 02:30:00', {answer})"_s,
        u"insert into help_meshwork (meshwork_type, id, id_name, parent_name, join_typ, no, sx) values "
        u"('临澜市地方税务局', '\\x_%', {name}, NULL, '', '127.0.0.9', '\\')"_s,
        u"insert into login_run (id, cadre_no, login_dbas, login_stat) values (1099511627776, 'A001', NULL, '查询')"_s,
        u"insert into Report.login_id (cadre_no, cadre_name, come_stat) values ('Z''%_\\', {cadre}, NULL)"_s,
        u"insert into report_version (version_number, version_text) values ('V9.9版', NULL)"_s,
        // What a bulk load's text could take for its own separators, escapes, ends and nulls.
        u"insert into sql_all (sql_id, seq, item_name, item_text) values "
        u"('值 copy', 1, '\\N', '\\.' || char(10) || '\\.' || char(10)), "
        u"('值 tab', -2147483648, 'a' || char(9) || 'b', 'x' || char(9, 9) || 'y' || char(13, 10) || 'z' || char(13)), "
        u"('值 empty', 2147483647, '', NULL), "
        u"('值 null', NULL, NULL, ''), "
        u"('中文 税收〇ㄅ€ 𠀀', 0, '12345678901234567890.123456789', '-0.000001'), "
        u"('值 hex', 3, '\\x41\\', '\\\\x00')"_s,
        u"insert into sql_type_log (log_no, log_time, user_code, command, entry, old_value, new_value) values "
        u"(9223372036854775807, '2011-03-02 10:00:00', 'A001', 'max', '税收', 'a' || char(9) || 'b', NULL), "
        u"(-9223372036854775807 - 1, '', NULL, 'min', NULL, '', '\\N')"_s,
        u"insert into help_meshwork_history (run_time, id_name, id, rtt1, rtt2, rtt3, rtt4, status, quality, score, "
        u"behind_parent) values ('1900-01-01 00:00:00', '站点', 'x1', 2147483647, -1, 0, NULL, '优', '良', '99.5', 0), "
        u"('9999-12-31 23:59:59', NULL, 'x2', NULL, NULL, NULL, NULL, NULL, NULL, '', 1)"_s,
        u"with recursive n(i) as (select 1 union all select i + 1 from n where i < {n}) "
        u"insert into sql_type (sql_id, parenid, sql_qx, sql_qx_nr, sql_user, sql_date, sql_no) "
        u"select printf('条目%05d', i), case when i % 100 = 1 then '\\root' else printf('条目%05d', i - i % 100 + 1) "
        u"end, case when i % 100 = 1 then '文件夹' else '查询' end, 'TTTTTFFFFF', 'A001', '2011年03月02日', "
        u"printf('说明 %d', i) from n"_s,
        u"with recursive n(i) as (select 1 union all select i + 1 from n where i < {n}) "
        u"insert into sql_stru (sql_id, seq, item_name, item_text) "
        u"select printf('条目%05d', i), 1, 'sql', printf('select %d from dual', i) from n where i % 100 <> 1"_s,
    };
    for (QString& sql : rows)
        sql.replace(u"{long}"_s, literal(long_text))
          .replace(u"{name}"_s, literal(name_100))
          .replace(u"{answer}"_s, literal(answer_255))
          .replace(u"{cadre}"_s, literal(cadre_50))
          .replace(u"{n}"_s, QString::number(catalogue));
    return rows;
}

std::unique_ptr<database_site> awkward_source(int catalogue)
{
    auto site = prepared(database_site::sqlite(), true);
    if (site) {
        const QString failed = site->run(awkward_rows(catalogue));
        EXPECT_TRUE(failed.isEmpty()) << failed.toStdString();
    }
    return site;
}

result<std::vector<copied_table>> copy(const database_site& from, const database_site& to, bool replace = false)
{
    copy_db_options options;
    options.replace = replace;
    return copy_database(from.params(), to.params(), options);
}

void round_trip(const make_site& make_target)
{
    ASSERT_EQ(gbk::length(name_100), 100);
    ASSERT_EQ(gbk::length(cadre_50), 50);
    ASSERT_EQ(gbk::length(answer_255), 255);
    const auto source = awkward_source(10000);
    ASSERT_TRUE(source);
    const auto middle = prepared(make_target());
    ZR_NEED_SITE(middle);
    QStringList lines;
    copy_db_options options;
    options.report = [&](const QString& line) { lines << line; };
    const auto there = copy_database(source->params(), middle->params(), options);
    ASSERT_TRUE(there) << there.error().toStdString();
    ASSERT_EQ(lines.size(), system_tables().size());
    EXPECT_EQ(lines.first(), u"sql_type：10037 行"_s);
    EXPECT_EQ(lines.last(), u"Report.login_id：5 行"_s);

    const auto back = prepared(database_site::sqlite());
    const auto again = copy(*middle, *back);
    ASSERT_TRUE(again) << again.error().toStdString();
    const auto original = source->contents();
    const auto returned = back->contents();
    for (const auto& [table, rows] : original)
        EXPECT_EQ(returned.at(table), rows) << table.toStdString();
    EXPECT_EQ(again->size(), there->size());
    for (size_t i = 0; i < there->size(); ++i) {
        EXPECT_EQ(again->at(i).rows, there->at(i).rows);
        EXPECT_EQ(again->at(i).checksum, there->at(i).checksum) << there->at(i).table.toStdString();
    }
}

// The values as the middle database holds them, asked in its own terms.
void server_holds_the_values_exactly(const database_site& site)
{
    struct
    {
        QString query;
        QVariantList binds;
        QVariant expected;
    } const cases[] = {
        { u"select count(*) from sql_type where sql_id = ? and parenid = ?"_s, { name_100, name_100 }, 1 },
        { u"select count(*) from sql_type where sql_id = ?"_s, { u"C:\\税收\\%_\\"_s }, 1 },
        { u"select count(*) from sql_type where sql_id = ? and sql_user is null and sql_branch = ''"_s,
          { u"O'Brien's 100% a_b"_s },
          1 },
        { u"select length(sql_no) from sql_type where sql_id = ?"_s, { u"C:\\税收\\%_\\"_s }, 20000 + 8 },
        { u"select count(*) from help_type where help_put_time = timestamp '2011-12-31 23:59:59' and "
          u"help_answer_time = timestamp '2020-03-08 02:30:00'"_s,
          {},
          1 },
        { u"select count(*) from help_type where help_id is null and help_put_time is null"_s, {}, 1 },
        { u"select id from login_run"_s, {}, 1099511627776LL },
        { u"select sx from help_meshwork where id = ?"_s, { u"\\x_%"_s }, u"\\"_s },
        { u"select count(*) from sql_stru"_s, {}, 7 + 2 + 99 },
        { u"select count(*) from sql_all where item_name = ? and item_text = ?"_s, { u"\\N"_s, u"\\.\n\\.\n"_s }, 1 },
        { u"select count(*) from sql_all where item_name = ? and item_text = ?"_s,
          { u"a\tb"_s, u"x\t\ty\r\nz\r"_s },
          1 },
        { u"select count(*) from sql_all where sql_id = ? and item_name = '' and item_text is null"_s,
          { u"值 empty"_s },
          1 },
        { u"select count(*) from sql_all where sql_id = ? and item_name is null and item_text = ''"_s,
          { u"值 null"_s },
          1 },
        { u"select item_name from sql_all where sql_id = ?"_s,
          { u"中文 税收〇ㄅ€ 𠀀"_s },
          u"12345678901234567890.123456789"_s },
        { u"select item_text from sql_all where item_name = ?"_s, { u"\\x41\\"_s }, u"\\\\x00"_s },
        { u"select seq from sql_all where sql_id = ?"_s, { u"值 tab"_s }, -2147483647 - 1 },
        { u"select max(log_no) from sql_type_log"_s, {}, 9223372036854775807LL },
        { u"select min(log_no) from sql_type_log"_s, {}, -9223372036854775807LL - 1 },
        { u"select count(*) from sql_type_log where new_value = ? and old_value = ''"_s, { u"\\N"_s }, 1 },
        { u"select count(*) from help_meshwork_history where run_time = timestamp '9999-12-31 23:59:59' and "
          u"id_name is null and score = ''"_s,
          {},
          1 },
        { u"select rtt1 from help_meshwork_history where run_time = timestamp '1900-01-01 00:00:00'"_s,
          {},
          2147483647 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(site.value(c.query, c.binds).toString(), c.expected.toString()) << c.query.toStdString();
}

void refuses_a_target_with_rows_unless_replacing(const make_site& make_target)
{
    const auto source = awkward_source(50);
    ASSERT_TRUE(source);
    const auto target = prepared(make_target(), true);
    ZR_NEED_SITE(target);
    const auto before = target->contents();
    const auto refused = vorden({ u"copy-db"_s, u"--from"_s, source->settings(), u"--settings"_s, target->settings() });
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_TRUE(refused.err.startsWith(u"vorden: 目标数据库不空：sql_type（33 行），"_s)) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(u"--replace"_s));
    EXPECT_TRUE(refused.out.isEmpty()) << refused.out.toStdString();
    EXPECT_EQ(target->contents(), before);

    const auto replaced =
      vorden({ u"copy-db"_s, u"--from"_s, source->settings(), u"--settings"_s, target->settings(), u"--replace"_s });
    ASSERT_EQ(replaced.exit_code, 0) << replaced.err.toStdString();
    const QStringList lines = replaced.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), system_tables().size() + 1);
    EXPECT_EQ(lines.at(0), u"sql_type：87 行"_s);
    EXPECT_EQ(lines.at(1), u"sql_stru：58 行"_s);
    EXPECT_TRUE(lines.last().startsWith(u"vorden: 已核对：%1 张表，"_s.arg(system_tables().size())))
      << lines.last().toStdString();
    const auto back = prepared(database_site::sqlite());
    ASSERT_TRUE(copy(*target, *back));
    EXPECT_EQ(back->contents(), source->contents());
}

// Fails the first data statement of the copy, then the second, and so on until one copy gets through: every
// failure leaves the target as it was.
void a_failure_anywhere_leaves_the_target_as_it_was(const make_site& make_target, bool target_with_rows)
{
    const auto source = awkward_source(20);
    ASSERT_TRUE(source);
    const auto target = prepared(make_target(), target_with_rows);
    ZR_NEED_SITE(target);
    const auto before = target->contents();
    int statement = 1;
    for (;; ++statement) {
        SCOPED_TRACE(statement);
        seams::fail_statement(statement, u"injected failure"_s);
        const auto copied = copy(*source, *target, true);
        seams::reset();
        if (copied)
            break;
        EXPECT_TRUE(copied.error().contains(u"injected failure"_s)) << copied.error().toStdString();
        ASSERT_EQ(target->contents(), before);
        ASSERT_LT(statement, 1000);
    }
    // Reading both sides' columns, counting the target, emptying it, one read and one insert per table, and the
    // read-back of every table.
    EXPECT_GT(statement, 5 * int(system_tables().size()));
    const auto back = prepared(database_site::sqlite());
    ASSERT_TRUE(copy(*target, *back));
    EXPECT_EQ(back->contents(), source->contents());
}

void a_date_time_the_server_cannot_take_fails_the_copy(const make_site& make_target)
{
    const auto source = prepared(database_site::sqlite(), true);
    ASSERT_TRUE(source);
    ASSERT_EQ(source->run({ u"insert into help_type (help_id, help_put_time) values ('x', '2011-02-30 10:00:00')"_s }),
              QString());
    const auto target = prepared(make_target());
    ZR_NEED_SITE(target);
    const auto copied = copy(*source, *target);
    ASSERT_FALSE(copied);
    EXPECT_EQ(copied.error(),
              u"help_type.help_put_time：\"2011-02-30 10:00:00\" 不是 YYYY-MM-DD HH:MM:SS 形式的日期时间"_s);
    EXPECT_EQ(target->value(u"select count(*) from sql_type"_s).toInt(), 0);
}

// A row the target refuses far into a table: the copy fails with the target's reason, and the target, rows and all,
// is as it was.
void a_row_the_target_refuses_leaves_it_as_it_was(const database_site& source, const database_site& target)
{
    const QString refusal =
      target.on_server()
        ? u"alter table sql_type add constraint refused_row check (sql_no is distinct from '说明 5000')"_s
        : u"create trigger refused_row before insert on sql_type when new.sql_no = '说明 5000' "
          u"begin select raise(abort, 'refused_row'); end"_s;
    ASSERT_EQ(target.run({ refusal }), QString());
    const auto before = target.contents();
    const auto copied = copy(source, target, true);
    ASSERT_FALSE(copied);
    EXPECT_TRUE(copied.error().startsWith(u"向目标数据库写 sql_type 出错："_s)) << copied.error().toStdString();
    EXPECT_TRUE(copied.error().contains(u"refused_row"_s)) << copied.error().toStdString();
    EXPECT_EQ(target.contents(), before);
}

// The site's settings with some [TThisdata] values changed: another name for the same database.
QString renamed(const database_site& site, const QTemporaryDir& dir, const char* name, const QStringList& changes)
{
    QFile f(site.settings());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    settings_file s =
      settings_file::from_text(QString::fromUtf8(f.readAll()), dir.filePath(QString::fromLatin1(name) + u".ini"_s));
    for (qsizetype i = 0; i + 1 < changes.size(); i += 2)
        s.set(u"TThisdata"_s, changes.at(i), changes.at(i + 1));
    EXPECT_TRUE(s.save().ok());
    return s.path();
}

// Copied onto itself, in either direction, by the settings of another name: refused, and nothing changed.
void refused_as_the_same_database(const database_site& site, const QString& other_name)
{
    const auto before = site.contents();
    for (const auto& [from, to] : { std::pair(site.settings(), other_name), std::pair(other_name, site.settings()) }) {
        const auto run = vorden({ u"copy-db"_s, u"--from"_s, from, u"--settings"_s, to, u"--replace"_s });
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(run.err, u"vorden: 源数据库和目标数据库是同一个数据库\n"_s);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
    EXPECT_EQ(site.contents(), before);
}

class copy_db_postgresql : public ::testing::TestWithParam<bool>
{
protected:
    make_site target() const
    {
        const bool odbc = GetParam();
        return [odbc] { return database_site::postgresql(odbc); };
    }
};

const make_site sqlite_target = [] { return database_site::sqlite(); };

} // namespace

TEST(row_checksum, is_the_same_in_any_order_and_tells_null_from_empty)
{
    row_checksum a, b, c, d;
    const QVariantList x{ u"a"_s, QVariant(QMetaType(QMetaType::QString)) }, y{ 1, u""_s };
    a.add(x);
    a.add(y);
    b.add(y);
    b.add(x);
    c.add(x);
    c.add({ 1, QVariant(QMetaType(QMetaType::QString)) });
    d.add({ u"a"_s, u""_s });
    d.add(y);
    EXPECT_EQ(a.sum(), b.sum());
    EXPECT_EQ(a.rows(), 2);
    EXPECT_NE(a.sum(), c.sum());
    EXPECT_NE(a.sum(), d.sum());
    row_checksum e, f;
    e.add({ u"ab"_s, u"c"_s });
    f.add({ u"a"_s, u"bc"_s });
    EXPECT_NE(e.sum(), f.sum());
}

TEST(copy_db, sqlite_to_sqlite_and_back_keeps_every_value)
{
    round_trip(sqlite_target);
}

TEST(copy_db, refuses_a_sqlite_target_with_rows_unless_replacing)
{
    refuses_a_target_with_rows_unless_replacing(sqlite_target);
}

TEST(copy_db, a_failure_anywhere_leaves_a_sqlite_target_as_it_was)
{
    a_failure_anywhere_leaves_the_target_as_it_was(sqlite_target, true);
}

TEST(copy_db, a_row_a_sqlite_target_refuses_leaves_it_as_it_was)
{
    const auto source = awkward_source(10000);
    const auto target = prepared(database_site::sqlite(), true);
    ASSERT_TRUE(source && target);
    a_row_the_target_refuses_leaves_it_as_it_was(*source, *target);
}

TEST(copy_db, refuses_to_copy_a_database_onto_itself)
{
    const auto site = prepared(database_site::sqlite(), true);
    ASSERT_TRUE(site);
    const auto before = site->contents();
    const auto run =
      vorden({ u"copy-db"_s, u"--from"_s, site->settings(), u"--settings"_s, site->settings(), u"--replace"_s });
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, u"vorden: 源数据库和目标数据库是同一个数据库\n"_s);
    EXPECT_EQ(site->contents(), before);
}

TEST(copy_db, refuses_a_sqlite_database_onto_itself_through_a_link_or_a_hard_link)
{
    const auto site = prepared(database_site::sqlite(), true);
    ASSERT_TRUE(site);
    const QDir files = QFileInfo(site->settings()).absoluteDir();
    QTemporaryDir dir;
    const QDir other(dir.path());
    ASSERT_TRUE(QFile::link(files.path(), other.filePath(u"linked"_s)));
    // Each of the two files hard-linked beside a copy of the other one.
    for (const auto& [folder, linked] :
         { std::pair(u"db"_s, u"vorden.db"_s), std::pair(u"report"_s, u"report.db"_s) }) {
        ASSERT_TRUE(other.mkpath(folder));
        for (const QString& file : { u"vorden.db"_s, u"report.db"_s }) {
            const QString from = files.filePath(file), to = other.filePath(folder + u'/' + file);
            if (file == linked) {
                ASSERT_EQ(::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
            } else {
                ASSERT_TRUE(QFile::copy(from, to));
            }
        }
    }
    for (const char* folder : { "linked", "db", "report" }) {
        SCOPED_TRACE(folder);
        const QString at = other.filePath(QString::fromLatin1(folder));
        refused_as_the_same_database(
          *site,
          renamed(*site, dir, folder, { u"Database"_s, at + u"/vorden.db"_s, u"Report"_s, at + u"/report.db"_s }));
    }
}

TEST(copy_db, needs_the_source_and_the_target_schema)
{
    const auto source = prepared(database_site::sqlite(), true);
    const auto bare = database_site::sqlite(); // no init-db: no files, no tables
    ASSERT_TRUE(source && bare);
    struct
    {
        QStringList args;
        int exit_code;
        QString error;
    } const cases[] = {
        { { u"copy-db"_s, u"--settings"_s, bare->settings() },
          2,
          u"vorden: copy-db 需要 --from 指出源数据库；用法：vorden copy-db --from SOURCE_SETTINGS"_s },
        { { u"copy-db"_s, u"--from"_s, u"/nonexistent/vorden.ini"_s, u"--settings"_s, bare->settings() },
          1,
          u"vorden: 设置文件 /nonexistent/vorden.ini 不存在"_s },
        { { u"copy-db"_s, u"--from"_s, source->settings(), u"--settings"_s, bare->settings() },
          1,
          u"vorden: 没能与目标数据库联接上：数据库文件 "_s },
        { { u"copy-db"_s, u"--from"_s, bare->settings(), u"--settings"_s, source->settings() },
          1,
          u"vorden: 没能与源数据库联接上：数据库文件 "_s },
    };
    for (const auto& c : cases) {
        const auto run = vorden(c.args);
        EXPECT_EQ(run.exit_code, c.exit_code) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(run.err.startsWith(c.error)) << run.err.toStdString();
    }
}

TEST_P(copy_db_postgresql, from_sqlite_to_the_server_and_back_keeps_every_value)
{
    round_trip(target());
}

TEST_P(copy_db_postgresql, the_server_holds_the_values_exactly)
{
    const auto source = awkward_source(100);
    ASSERT_TRUE(source);
    const auto site = prepared(target()());
    ZR_NEED_SITE(site);
    const auto copied = copy(*source, *site);
    ASSERT_TRUE(copied) << copied.error().toStdString();
    server_holds_the_values_exactly(*site);
}

TEST_P(copy_db_postgresql, refuses_a_target_with_rows_unless_replacing)
{
    refuses_a_target_with_rows_unless_replacing(target());
}

TEST_P(copy_db_postgresql, a_failure_anywhere_leaves_an_empty_target_empty)
{
    a_failure_anywhere_leaves_the_target_as_it_was(target(), false);
}

TEST_P(copy_db_postgresql, a_failure_anywhere_leaves_a_target_with_rows_as_it_was)
{
    a_failure_anywhere_leaves_the_target_as_it_was(target(), true);
}

TEST_P(copy_db_postgresql, a_date_time_the_server_cannot_take_fails_the_copy)
{
    a_date_time_the_server_cannot_take_fails_the_copy(target());
}

TEST_P(copy_db_postgresql, from_one_server_schema_to_another)
{
    const auto source = prepared(target()(), true);
    ZR_NEED_SITE(source);
    const auto other = prepared(database_site::postgresql(!GetParam()));
    ASSERT_TRUE(other);
    const auto copied = copy(*source, *other);
    ASSERT_TRUE(copied) << copied.error().toStdString();
    EXPECT_EQ(other->contents(), source->contents());
}

TEST_P(copy_db_postgresql, every_value_goes_from_one_server_schema_to_another_and_back)
{
    const auto source = awkward_source(100);
    ASSERT_TRUE(source);
    const auto first = prepared(target()());
    ZR_NEED_SITE(first);
    const auto second = prepared(database_site::postgresql(false));
    const auto back = prepared(database_site::sqlite());
    ASSERT_TRUE(second && back);
    for (const auto& [from, to] : { std::pair(source.get(), first.get()),
                                    std::pair(first.get(), second.get()),
                                    std::pair(second.get(), back.get()) }) {
        const auto copied = copy(*from, *to);
        ASSERT_TRUE(copied) << copied.error().toStdString();
    }
    server_holds_the_values_exactly(*second);
    EXPECT_EQ(back->contents(), source->contents());
}

TEST_P(copy_db_postgresql, a_row_the_server_refuses_leaves_it_as_it_was)
{
    const auto source = awkward_source(10000);
    ASSERT_TRUE(source);
    const auto site = prepared(target()(), true);
    ZR_NEED_SITE(site);
    a_row_the_target_refuses_leaves_it_as_it_was(*source, *site);
}

TEST_P(copy_db_postgresql, a_row_refused_in_a_copy_from_the_server_leaves_the_target_as_it_was)
{
    const auto sqlite_source = awkward_source(10000);
    ASSERT_TRUE(sqlite_source);
    const auto source = prepared(target()());
    ZR_NEED_SITE(source);
    ASSERT_TRUE(copy(*sqlite_source, *source));
    const auto sqlite_target = prepared(database_site::sqlite(), true);
    const auto server_target = prepared(database_site::postgresql(false), true);
    ASSERT_TRUE(sqlite_target && server_target);
    for (const database_site* target : { sqlite_target.get(), server_target.get() }) {
        SCOPED_TRACE(target->on_server() ? "onto the server" : "onto SQLite");
        a_row_the_target_refuses_leaves_it_as_it_was(*source, *target);
    }
}

TEST(copy_db_postgresql_identity, refuses_the_same_database_named_another_way)
{
    const auto site = prepared(database_site::postgresql(false), true);
    ZR_NEED_SITE(site);
    QTemporaryDir dir;
    const QString odbc = test_server::odbc_string(test_db::pg_server(), u"localhost"_s);
    const std::pair<const char*, QStringList> names[] = {
        { "localhost", { u"Host"_s, u"localhost"_s } },
        { "the unix socket", { u"Host"_s, test_db::pg_server().socket_dir } },
        { "Report in capitals", { u"Report"_s, (site->schema() + u"_report"_s).toUpper() } },
        { "Report left out", { u"Report"_s, QString() } },
        { "psqlODBC through localhost", { u"Driver"_s, u"QODBC"_s, u"Odbc"_s, odbc } },
    };
    for (const auto& [name, changes] : names) {
        SCOPED_TRACE(name);
        refused_as_the_same_database(*site, renamed(*site, dir, name, changes));
    }
}

INSTANTIATE_TEST_SUITE_P(drivers, copy_db_postgresql, ::testing::Values(false, true), [](const auto& info) {
    return std::string(info.param ? "psqlodbc" : "qpsql");
});
