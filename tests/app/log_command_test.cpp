// `vorden log`: the catalogue's change log from the command line, on SQLite and on the PostgreSQL test server.
#include "database_sites.h"

#include "app/database_init.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

using test::database_site;
using test::vorden;

// Builds a database with known rows in sql_type_log, runs `vorden log` on it and compares exit
// code, lines and JSON with texts worked out from the same rows. with_log creates the tables and
// adds two rows. The shared check functions then take the site, so that SQLite and PostgreSQL have
// to give the same output. Those that store rows of their own need the two rows gone first: the
// long-log tests delete them before the call, the other checks do it in their first statement. A
// null site passes through with_log untouched, for the test to deal with.
std::unique_ptr<database_site> with_log(std::unique_ptr<database_site> site)
{
    if (!site)
        return site;
    // ASSERT_* needs a function that returns void, so a failed set-up is recorded with ADD_FAILURE
    // and the null result stops the caller.
    if (auto done = init_database(site->params(), false); !done) {
        ADD_FAILURE() << done.error().toStdString();
        return nullptr;
    }
    // Row 1 is the older one, so printing in insertion order would fail the newest-first checks.
    // Row 2 has a NULL new_value and the stored parent \root, which the two output forms show
    // differently.
    const QString error = site->run(
      { u"INSERT INTO sql_type_log (log_no, log_time, user_code, command, entry, old_value, new_value) VALUES "
        u"(1, '2026-01-01 08:00:00', 'A001', 'rename', 'Q.查询设计', 'Q.查询设计', 'R.查询设计'), "
        u"(2, '2026-02-01 08:00:00', 'B002', 'delete', 'F', '\\root', NULL)"_s });
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return site;
}

void prints_the_log(database_site& site)
{
    const auto all = vorden({ u"log"_s, u"--settings"_s, site.settings() });
    ASSERT_EQ(all.exit_code, 0) << all.err.toStdString();
    // The lines are made for reading: the stored \root appears as VORDEN, and the NULL new value
    // of the deletion leaves no trace.
    EXPECT_EQ(all.out,
              u"2026-02-01 08:00:00\tB002\t删除\tF\t原上级目录 VORDEN\n"
              u"2026-01-01 08:00:00\tA001\t重命名\tQ.查询设计\t名称 Q.查询设计 → R.查询设计\n"_s);

    // A date without a time is accepted as a bound: 2026-01-15 lies between the two rows, so just
    // the February one is left.
    const auto since =
      vorden({ u"log"_s, u"--since"_s, u"2026-01-15"_s, u"--json"_s, u"--settings"_s, site.settings() });
    ASSERT_EQ(since.exit_code, 0) << since.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(since.out.toUtf8()).object().value(u"log"_s).toArray();
    ASSERT_EQ(rows.size(), 1);
    // Whole objects are compared, so an extra or missing key fails too. JSON keeps the stored
    // \root, and NULL becomes an empty string.
    EXPECT_EQ(rows.at(0).toObject(),
              (QJsonObject{ { u"time"_s, u"2026-02-01 08:00:00"_s },
                            { u"user"_s, u"B002"_s },
                            { u"command"_s, u"delete"_s },
                            { u"label"_s, u"删除"_s },
                            { u"entry"_s, u"F"_s },
                            { u"old"_s, u"\\root"_s },
                            { u"new"_s, u""_s } }));

    // One second after the newest row nothing matches, which is a success with empty output, not
    // an error.
    const auto later = vorden({ u"log"_s, u"--since"_s, u"2026-02-01 08:00:01"_s, u"--settings"_s, site.settings() });
    ASSERT_EQ(later.exit_code, 0) << later.err.toStdString();
    EXPECT_EQ(later.out, u""_s);
}

TEST(log_command, sqlite_prints_newest_first_as_lines_or_json_from_a_date)
{
    const auto site = with_log(database_site::sqlite());
    ASSERT_TRUE(site);
    prints_the_log(*site);
}

TEST(log_command, postgresql_prints_newest_first_as_lines_or_json_from_a_date)
{
    // The false picks the QPSQL driver; true would go through psqlODBC.
    const auto site = with_log(database_site::postgresql(false));
    ZR_NEED_SITE(site);
    prints_the_log(*site);
}

// A log longer than the command reads at a time, three rows a second, so that its reads end inside a second: the
// lines are the stored rows newest first (by number, as the log was always printed), every one once, with the
// commands and values in Chinese; the JSON document holds the stored values.
// The text with the row's number for its %1, when it has one.
QString numbered(const QString& text, int n)
{
    // QString::arg warns at run time when a text has no place marker, as with LWM005 or \root, so
    // such texts are returned as they are.
    return text.contains(u"%1"_s) ? text.arg(n) : text;
}

// Needs an empty log: rows are numbered from 1, and the output must hold exactly these rows.
void prints_a_long_log_whole(database_site& site)
{
    struct logged
    {
        // The first four are what is stored; label and change are what the text output must make
        // of them.
        QString command, entry, before, after, label, change;
    };
    // The order matters, since n % 3 picks the kind: row 1 is a move_up, row 2 a delete, row 3 a
    // rename. A null QString in after stands for SQL NULL, which isNull() tells apart from an
    // empty text.
    const logged kinds[] = {
        { u"rename"_s,
          u"Q%1.查询设计"_s,
          u"Q%1.查询设计"_s,
          u"R%1.查询设计"_s,
          u"重命名"_s,
          u"名称 Q%1.查询设计 → R%1.查询设计"_s },
        { u"move_up"_s, u"M%1"_s, u"LWM005"_s, u"LWM004"_s, u"上移"_s, u"次序 LWM005 → LWM004"_s },
        { u"delete"_s, u"F%1"_s, u"\\root"_s, QString(), u"删除"_s, u"原上级目录 VORDEN"_s },
    };
    constexpr int rows = 4500;
    const QDateTime start(QDate(2026, 3, 1), QTime(8, 0));
    QStringList statements;
    QStringList values;
    QStringList lines;
    for (int n = 1; n <= rows; ++n) {
        const logged& k = kinds[n % 3];
        // Integer division gives rows 3, 4 and 5 the same second, 08:00:01. Rows 1 and 2 share
        // 08:00:00, and row 4500 is alone at 08:25:00.
        const QString time = start.addSecs(n / 3).toString(u"yyyy-MM-dd HH:mm:ss"_s);
        // The last marker has no quotes around it because NULL must go in bare; a real value
        // brings its own quotes.
        values << u"(%1, '%2', 'A001', '%3', '%4', '%5', %6)"_s.arg(n).arg(
          time,
          k.command,
          numbered(k.entry, n),
          numbered(k.before, n),
          k.after.isNull() ? u"NULL"_s : u"'%1'"_s.arg(numbered(k.after, n)));
        // Rows are made oldest first, so prepending leaves the expected lines newest first.
        lines.prepend(QStringList{ time, u"A001"_s, k.label, numbered(k.entry, n), numbered(k.change, n) }.join(u'\t'));
        // Sends 500 rows per INSERT, nine statements in all. The n == rows test flushes a last,
        // shorter batch if the row count stops being a multiple of 500.
        if (values.size() == 500 || n == rows) {
            statements << u"INSERT INTO sql_type_log (log_no, log_time, user_code, command, entry, old_value, "
                          u"new_value) VALUES "_s +
                            values.join(u", "_s);
            values.clear();
        }
    }
    const QString error = site.run(statements);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    const auto text = vorden({ u"log"_s, u"--settings"_s, site.settings() });
    ASSERT_EQ(text.exit_code, 0) << text.err.toStdString();
    // join puts line ends between the lines only, so the one after the last line is added here.
    EXPECT_EQ(text.out, lines.join(u'\n') + u'\n');

    const auto json = vorden({ u"log"_s, u"--json"_s, u"--settings"_s, site.settings() });
    ASSERT_EQ(json.exit_code, 0) << json.err.toStdString();
    QJsonParseError parsed;
    const QJsonArray list = QJsonDocument::fromJson(json.out.toUtf8(), &parsed).object().value(u"log"_s).toArray();
    ASSERT_EQ(parsed.error, QJsonParseError::NoError) << parsed.errorString().toStdString();
    ASSERT_EQ(list.size(), rows);
    // Samples ten rows, i = 0 to 4491. Index 0 is the newest row, hence n = rows - i: 4500, 4001,
    // 3502 and so on. As 499 % 3 is 1, successive samples fall on different kinds, and all three
    // get checked.
    for (int i = 0; i < rows; i += 499) {
        const int n = rows - i;
        const logged& k = kinds[n % 3];
        const QJsonObject row = list.at(i).toObject();
        EXPECT_EQ(row.value(u"command"_s).toString(), k.command) << n;
        EXPECT_EQ(row.value(u"label"_s).toString(), k.label) << n;
        EXPECT_EQ(row.value(u"entry"_s).toString(), numbered(k.entry, n)) << n;
        EXPECT_EQ(row.value(u"old"_s).toString(), numbered(k.before, n)) << n;
    }
}

TEST(log_command, sqlite_prints_a_long_log_whole_and_in_order)
{
    const auto site = with_log(database_site::sqlite());
    ASSERT_TRUE(site);
    // Removes the two rows of with_log, which would otherwise appear in the output beside the
    // 4500.
    ASSERT_TRUE(site->run({ u"DELETE FROM sql_type_log"_s }).isEmpty());
    prints_a_long_log_whole(*site);
}

TEST(log_command, postgresql_prints_a_long_log_whole_and_in_order)
{
    const auto site = with_log(database_site::postgresql(false));
    ZR_NEED_SITE(site);
    ASSERT_TRUE(site->run({ u"DELETE FROM sql_type_log"_s }).isEmpty());
    prints_a_long_log_whole(*site);
}

// More rows than the command reads at a time, a thousand a second, so that the second chunk begins inside the
// second the first one ended in: every row comes once and in order, with a date bound to every chunk or without.
void reads_on_across_a_shared_second(database_site& site)
{
    constexpr int rows = 12000;
    const QDateTime start(QDate(2026, 4, 1), QTime(9, 0));
    // Rows 1 to 999 fall in 09:00:00, rows 1000 to 1999 in 09:00:01, and row 12000 alone in
    // 09:00:12.
    const auto time_of = [&start](int n) { return start.addSecs(n / 1000).toString(u"yyyy-MM-dd HH:mm:ss"_s); };
    QStringList statements{ u"DELETE FROM sql_type_log"_s };
    QStringList values;
    for (int n = 1; n <= rows; ++n) {
        // arg(n) fills both places marked %1, the number and the entry name, before the time goes
        // into %2.
        values << u"(%1, '%2', 'A001', 'delete', 'F%1', '\\root', NULL)"_s.arg(n).arg(time_of(n));
        if (values.size() == 1000 || n == rows) {
            statements << u"INSERT INTO sql_type_log (log_no, log_time, user_code, command, entry, old_value, "
                          u"new_value) VALUES "_s +
                            values.join(u", "_s);
            values.clear();
        }
    }
    const QString error = site.run(statements);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    // The first pass reads the whole log without a date. The second starts at row 1000, the first
    // row of its second, so the bound 09:00:01 must include all rows of that second and leaves
    // 11001 lines.
    for (const int first : { 1, 1000 }) {
        QString expected;
        for (int n = rows; n >= first; --n)
            expected += time_of(n) + u"\tA001\t删除\tF%1\t原上级目录 VORDEN\n"_s.arg(n);
        QStringList args{ u"log"_s, u"--settings"_s, site.settings() };
        if (first > 1)
            args << u"--since"_s << time_of(first);
        const auto printed = vorden(args);
        ASSERT_EQ(printed.exit_code, 0) << printed.err.toStdString();
        // The count tells lost or repeated rows from rows merely out of order. The texts are then
        // compared inside EXPECT_TRUE, so that a failure doesn't print thousands of lines.
        EXPECT_EQ(printed.out.count(u'\n'), rows - first + 1) << first;
        EXPECT_TRUE(printed.out == expected) << "from row " << first;
    }
}

TEST(log_command, sqlite_reads_on_across_a_second_shared_by_two_chunks)
{
    const auto site = with_log(database_site::sqlite());
    ASSERT_TRUE(site);
    reads_on_across_a_shared_second(*site);
}

TEST(log_command, postgresql_reads_on_across_a_second_shared_by_two_chunks)
{
    const auto site = with_log(database_site::postgresql(false));
    ZR_NEED_SITE(site);
    reads_on_across_a_shared_second(*site);
}

// Texts no JSON writer may pass on as they are, stored in the log: the whole output is one document a JSON parser reads
// back to the stored texts, written byte for byte as QJsonDocument writes those rows, but for U+FEFF, which goes
// escaped so that it is kept at a text's start. SQLite hands over bytes that are not UTF-8 as they were stored: they
// come out as U+FFFD.
void prints_hostile_texts_as_json(database_site& site, bool sqlite)
{
    // The two databases name the function that turns a code into a character differently.
    const QString chr = sqlite ? u"char"_s : u"chr"_s;
    // Control characters are put together by the database, from calls joined with ||, so the
    // statement itself holds none of them.
    QStringList controls;
    for (const int c : { 1, 8, 9, 10, 12, 13, 27, 31, 127 })
        controls << u"%1(%2)"_s.arg(chr).arg(c);
    struct stored
    {
        // Apart from command, these are SQL expressions and not plain values: text literals carry
        // their own quotes, and NULL, a CAST or a chain of calls can stand in the same place.
        QString command, entry, before, after, user;
    };
    const stored rows[] = {
        { u"rename"_s,
          u"'说 \"你好\" \\ 反\\\\斜杠'"_s,
          controls.join(u" || "_s),
          u"'行\u2028分\u2029段'"_s,
          u"'A001'"_s },
        { u"delete"_s,
          u"'\ufeff决策目录“查询”'"_s,
          u"'\\root'"_s,
          u"NULL"_s,
          sqlite ? u"CAST(X'C4E3BAC3FF41' AS TEXT)"_s : u"'B002'"_s },
    };
    QStringList statements{ u"DELETE FROM sql_type_log"_s };
    // arg(n + 1) fills both the number and the day, giving 2026-05-01 and 2026-05-02. The five
    // texts then go in with a single arg call, so nothing inside one of them is taken for a
    // marker.
    for (int n = 0; n < 2; ++n)
        statements << u"INSERT INTO sql_type_log (log_no, log_time, user_code, command, entry, old_value, new_value) "
                      u"VALUES (%1, '2026-05-0%1 10:00:00', %2, '%3', %4, %5, %6)"_s.arg(n + 1)
                        .arg(rows[n].user, rows[n].command, rows[n].entry, rows[n].before, rows[n].after);
    const QString error = site.run(statements);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    const auto json = vorden({ u"log"_s, u"--json"_s, u"--settings"_s, site.settings() });
    ASSERT_EQ(json.exit_code, 0) << json.err.toStdString();
    QJsonParseError parsed;
    const QJsonDocument document = QJsonDocument::fromJson(json.out.toUtf8(), &parsed);
    ASSERT_EQ(parsed.error, QJsonParseError::NoError) << parsed.errorString().toStdString();
    const QJsonArray list = document.object().value(u"log"_s).toArray();
    ASSERT_EQ(list.size(), 2);
    // The codes must be the same and in the same order as in the list that built the stored text.
    QString control_text;
    for (const int c : { 1, 8, 9, 10, 12, 13, 27, 31, 127 })
        control_text += QChar(c);
    // The output is newest first, so index 0 is rows[1] and index 1 is rows[0].
    const QJsonObject newest = list.at(0).toObject(), oldest = list.at(1).toObject();
    EXPECT_EQ(oldest.value(u"entry"_s).toString(), u"说 \"你好\" \\ 反\\\\斜杠"_s);
    EXPECT_EQ(oldest.value(u"old"_s).toString(), control_text);
    EXPECT_EQ(oldest.value(u"new"_s).toString(), u"行\u2028分\u2029段"_s);
    EXPECT_EQ(newest.value(u"entry"_s).toString(), u"\ufeff决策目录“查询”"_s);
    // Qt's own decoder supplies the expected text, so the number of U+FFFD characters follows its
    // rules; the valid last byte 0x41 stays an A.
    EXPECT_EQ(newest.value(u"user"_s).toString(),
              sqlite ? QString(QStringDecoder(QStringDecoder::Utf8)("\xc4\xe3\xba\xc3\xff\x41")) : u"B002"_s);
    EXPECT_EQ(newest.value(u"new"_s).toString(), u""_s);

    // Rebuilds the document from the parsed rows, which pins down what parsing ignores: key order,
    // spacing, the choice of escapes and the final line end.
    QByteArray written = "{\"log\":[";
    for (qsizetype i = 0; i < list.size(); ++i)
        written += (i ? "," : "") + QJsonDocument(list.at(i).toObject()).toJson(QJsonDocument::Compact);
    written += "]}\n";
    // The three bytes are U+FEFF in UTF-8. QJsonDocument writes them raw, so they are exchanged
    // for the six-character escape before comparing.
    EXPECT_EQ(json.out.toUtf8(), written.replace("\xef\xbb\xbf", "\\ufeff"));
}

TEST(log_command, sqlite_prints_hostile_texts_as_json_a_parser_reads_back)
{
    const auto site = with_log(database_site::sqlite());
    ASSERT_TRUE(site);
    prints_hostile_texts_as_json(*site, true);
}

TEST(log_command, postgresql_prints_hostile_texts_as_json_a_parser_reads_back)
{
    const auto site = with_log(database_site::postgresql(false));
    ZR_NEED_SITE(site);
    prints_hostile_texts_as_json(*site, false);
}

TEST(log_command, refuses_a_missing_or_wrong_date)
{
    const auto site = with_log(database_site::sqlite());
    ASSERT_TRUE(site);
    // In the first case --since is followed by the appended --settings, so the command must see a
    // missing date there and not take the next option as its value. In the last, a date without
    // --since is a surplus argument.
    const std::pair<QStringList, QString> cases[] = {
        { { u"log"_s, u"--since"_s }, u"--since 后面缺少日期 DATE"_s },
        { { u"log"_s, u"--since"_s, u"yesterday"_s }, u"'yesterday' 不是日期"_s },
        { { u"log"_s, u"2026-01-01"_s }, u"多余的参数 '2026-01-01'"_s },
    };
    for (const auto& [args, text] : cases) {
        const auto r = vorden(args + QStringList{ u"--settings"_s, site->settings() });
        // Wrong usage ends with exit code 2, and the reason is looked for in the error output.
        EXPECT_EQ(r.exit_code, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(text)) << r.err.toStdString();
    }
}

} // namespace
} // namespace zr
