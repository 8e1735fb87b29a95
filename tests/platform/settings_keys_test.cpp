/*
 * Holds the program's table of settings and the tables in docs/settings.md against each other, in
 * both directions. The Markdown is read into a map from section to key to default text, which one
 * test looks up for each entry of the table and another walks to find keys the table lacks. The
 * reader is itself tested on a small text, since both comparisons rest on it. A last test writes
 * connection parameters into a settings file held in memory and reads them back.
 */
#include "platform/core/connection_settings.h"
#include "platform/core/settings_file.h"
#include "platform/core/settings_keys.h"
#include "platform/testing/test_server.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// The keys docs/settings.md documents: section (lower case) -> key -> the text of its default column, none where
// the table has no such column.
using documented_keys = QMap<QString, QMap<QString, std::optional<QString>>>;

QStringList cells_of(const QString& row)
{
    // A row "| a | b |" splits into an empty text, "a", "b" and an empty text, so the outer two
    // are dropped to make the cell indexes match the columns.
    QStringList cells = row.trimmed().split(u'|');
    if (cells.size() >= 2) {
        cells.removeFirst();
        cells.removeLast();
    }
    for (QString& c : cells)
        c = c.trimmed();
    return cells;
}

// Goes line by line and carries three things along: the current section, whether the last line
// belonged to a table, and where that table has its default column. A line that does not start
// with "|" ends the table, so the next row that does is taken as a header.
documented_keys read_documented(const QString& markdown)
{
    static const QRegularExpression section_heading(u"^## \\[(\\w+)\\]"_s);
    static const QRegularExpression key_cell(u"^`(\\w+)`$"_s);
    documented_keys keys;
    QString section;
    int default_column = -1;
    bool in_table = false;
    for (const QString& line : markdown.split(u'\n')) {
        if (line.startsWith(u"## "_s)) {
            const auto m = section_heading.match(line);
            // A heading without a bracketed name clears the section, so that tables below it are
            // not counted to the section before.
            section = m.hasMatch() ? m.captured(1).toLower() : QString();
        }
        if (!line.startsWith(u'|')) {
            in_table = false;
            continue;
        }
        const QStringList cells = cells_of(line);
        if (!in_table) { // the header row
            in_table = true;
            // The index is -1 when the header has no such column; the keys of that table then get
            // no default text at all, which differs from an empty cell.
            default_column = int(cells.indexOf(u"default"_s));
            continue;
        }
        // The row of dashes under the header fails this match, as does any row whose first cell is
        // not a single word in backticks.
        const auto key = key_cell.match(cells.value(0));
        if (section.isEmpty() || !key.hasMatch())
            continue;
        std::optional<QString> fallback;
        if (default_column >= 0)
            fallback = cells.value(default_column);
        keys[section].insert(key.captured(1), fallback);
    }
    return keys;
}

documented_keys documented()
{
    QFile f(QStringLiteral(ZR_SOURCE_DIR "/docs/settings.md"));
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
    // function that returns one.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return read_documented(QString::fromUtf8(f.readAll()));
}

TEST(settings_table, every_key_is_documented_in_its_section_with_its_default)
{
    const documented_keys docs = documented();
    for (const setting_key& k : every_setting()) {
        const QString where = u"[%1] %2"_s.arg(k.section, k.key);
        // Sections compare in lower case, as the reader stores them, but the key must match in its
        // exact spelling.
        const auto section = docs.constFind(k.section.toLower());
        ASSERT_NE(section, docs.constEnd()) << "docs/settings.md has no section " << where.toStdString();
        const auto key = section->constFind(k.key);
        if (key == section->constEnd()) {
            ADD_FAILURE() << "docs/settings.md does not document " << where.toStdString();
            continue;
        }
        // The backticks belong to the text searched for, so a default of 4 is not found in `40`.
        // Entries without a default, and tables without a default column, are not compared.
        if (!k.fallback.isEmpty() && key->has_value()) {
            EXPECT_TRUE(key->value().contains(u'`' + k.fallback + u'`'))
              << where.toStdString() << ": the default " << k.fallback.toStdString() << " is documented as "
              << key->value().toStdString();
        }
    }
}

TEST(settings_table, every_documented_key_is_in_the_table)
{
    // Called on a temporary, asKeyValueRange takes the map over, so it lives as long as the loop.
    for (const auto& [section, keys] : documented().asKeyValueRange()) {
        for (const QString& key : keys.keys()) {
            bool found = false;
            for (const setting_key& k : every_setting())
                found = found || (k.section.toLower() == section && k.key == key);
            EXPECT_TRUE(found) << "docs/settings.md documents [" << section.toStdString() << "] " << key.toStdString()
                               << ", which nothing reads";
        }
    }
}

TEST(settings_table, the_reader_finds_a_documented_key_missing)
{
    // The check above is only as good as its reading of the tables.
    const documented_keys keys = read_documented(u"## [Network]: x\n\n| key | default |\n|---|---|\n"
                                                 u"| `PingCount` | `4` |\n\n## Other\n\n| key | default |\n"
                                                 u"|---|---|\n| `Stray` | `1` |\n"_s);
    // Only the bracketed section counts: its name is stored as "network", while Stray, under a
    // plain heading, is left out.
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys.value(u"network"_s).value(u"PingCount"_s), std::optional<QString>(u"`4`"_s));
}

TEST(settings_table, names_each_key_once_and_holds_the_lock_timeout_limits)
{
    QStringList seen;
    for (const setting_key& k : every_setting()) {
        // Both parts are lowered, so two entries that differ only in case count as the same key.
        const QString id = k.section.toLower() + u'/' + k.key.toLower();
        EXPECT_FALSE(seen.contains(id)) << id.toStdString();
        seen << id;
    }
    const setting_key& wait = settings_entry(setting_name::lock_timeout);
    EXPECT_EQ(wait.fallback.toInt(), default_lock_timeout_ms);
    EXPECT_EQ(int(wait.high), longest_lock_timeout_ms);
}

// The scenario driver and the tests write the test server's connection into a settings file: what the program reads
// back must be the connection they meant, through libpq and through psqlODBC.
TEST(test_server, a_written_section_reads_back_as_it_was)
{
    test_server::server server;
    server.host = u"127.0.0.1"_s;
    server.port = 54321;
    server.database = u"vorden_test"_s;
    server.user = u"owner"_s;
    server.odbc_driver = u"PostgreSQL Unicode"_s;
    for (const bool odbc : { false, true }) {
        connection_params p = test_server::params(server, odbc, u"other"_s);
        // Set after params() so that the report and the options must come through the file as
        // well.
        p.report = u"s_1_report"_s;
        p.options = u"options=-csearch_path=s_1"_s;
        settings_file s = settings_file::empty(u"/nowhere/vorden.ini"_s);
        write_connection_section(s, system_database_section, p);
        const connection_params read = connection_params_from(s, system_database_section_ping);
        EXPECT_FALSE(read.refused) << odbc;
        EXPECT_EQ(read.sql_dialect, dialect::postgresql);
        EXPECT_EQ(read.effective_driver(), odbc ? u"QODBC"_s : u"QPSQL"_s);
        EXPECT_EQ(read.user, u"other"_s);
        EXPECT_EQ(read.report, p.report);
        EXPECT_EQ(read.options, p.options);
        EXPECT_TRUE(read.password_env.isEmpty()) << "the password file gives the password, no variable";
        if (odbc) {
            // Through ODBC the server, port and database travel inside one connection string;
            // through libpq they come back as separate fields.
            EXPECT_EQ(read.odbc, u"Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=54321;Database=vorden_test;"_s);
        } else {
            EXPECT_EQ(read.host, server.host);
            EXPECT_EQ(read.port, server.port);
            EXPECT_EQ(read.database, server.database);
        }
    }
}

} // namespace
} // namespace zr
