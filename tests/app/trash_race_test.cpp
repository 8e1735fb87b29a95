// A designer deletes query entries and restores them from the recycle bin, one after the other, while an
// administrator empties the bin again and again: two `vorden --script` runs on one catalogue, on one SQLite file and
// on one schema of the PostgreSQL test server. Afterwards every entry must be live with all of its design rows, in the
// bin with all of them, or emptied, and the log must tell the same story: each restore row an entry that came back
// whole, each empty row the entries it destroyed.
#include "database_sites.h"

#include "app/database_init.h"
#include "tests/support/process_run.h"
#include "tests/support/seeds.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;

// Readable names in the failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace zr {
namespace {

constexpr int entries = 16;
constexpr int rounds = 3; // each entry deleted and restored this many times
constexpr int emptyings = entries * rounds;
constexpr int run_timeout_ms = 240000;

const QString designer = u"A001"_s;

using test::database_site;

QString entry_name(int k)
{
    return u"Q%1.查询设计"_s.arg(k, 2, 10, QChar(u'0'));
}

// The four design rows of a query entry: exactly named and with a tail, in both of its design tables.
std::vector<std::pair<QString, QString>> design_rows(const QString& entry)
{
    return { { u"sql_stru"_s, entry },
             { u"sql_stru"_s, entry + u".001"_s },
             { u"sql_all"_s, entry },
             { u"sql_all"_s, entry + u".001"_s } };
}

QString designer_script()
{
    QStringList lines = { u"set cadre_code "_s + designer,
                          u"set dg_right1 TTTTTTTTTFTTTTT"_s,
                          u"open w_vorden_tool"_s,
                          u"open w_vorden_tool_trash"_s };
    for (int r = 0; r < rounds; ++r)
        for (int k = 0; k < entries; ++k)
            lines << u"wf_type \\root"_s << u"choose m_d"_s
                  << u"rclick-label w_vorden_tool tv_1 \"%1\""_s.arg(entry_name(k))
                  << u"press w_vorden_tool_trash cb_3"_s << u"press w_vorden_tool_trash cb_1"_s << u"messages"_s;
    return lines.join(u'\n') + u'\n';
}

QString administrator_script()
{
    QStringList lines = { u"set cadre_code B002"_s, u"set dg_right1 TTTTTTTTTTTTTTT"_s, u"open w_vorden_tool_trash"_s };
    // Two questions in three are answered 取消, so that entries live through several rounds of the race.
    for (int i = 0; i < emptyings; ++i)
        lines << (i % 3 == 0 ? u"confirm yes"_s : u"confirm no"_s) << u"press w_vorden_tool_trash cb_2"_s
              << u"messages"_s;
    return lines.join(u'\n') + u'\n';
}

enum class place { live, bin, emptied };

const char* place_name(place p)
{
    return p == place::live ? "live" : p == place::bin ? "in the bin" : "emptied";
}

class trash_race : public ::testing::TestWithParam<dialect>
{
protected:
    void SetUp() override
    {
        site_ = GetParam() == dialect::postgresql ? database_site::postgresql(false) : database_site::sqlite();
        ZR_NEED_SITE(site_);
        const status made = init_database(site_->params(), false);
        ASSERT_TRUE(made.ok()) << made.error().toStdString();
        t_.params = site_->params();
        ASSERT_EQ(t_.connect(), 0) << t_.sqlerrtext.toStdString();
        const auto seeded = [](const status& s) { return s.ok() ? std::string() : s.error().toStdString(); };
        const auto version =
          t_.execute(u"INSERT INTO report_version (version_number, version_text) VALUES ('100', '临澜')"_s);
        ASSERT_TRUE(version.ok()) << version.error().toStdString();
        std::vector<test::catalogue_entry> catalogue = {
            { u"\\root"_s, u"\\root"_s, u"文件夹"_s, u"LWM00"_s, u"TTTTTTTTTTTTTTT"_s },
            { u"F"_s, u"\\root"_s, u"文件夹"_s },
        };
        for (int k = 0; k < entries; ++k)
            catalogue.push_back({ .name = entry_name(k), .parent = u"F"_s, .kind = u"查询"_s, .designer = designer });
        for (const test::catalogue_entry& e : catalogue)
            ASSERT_EQ(seeded(test::seed_entry(t_, e)), "");
        for (int k = 0; k < entries; ++k)
            for (const auto& [table, name] : design_rows(entry_name(k)))
                ASSERT_EQ(seeded(test::seed_design(t_, table, name)), "");
        ASSERT_TRUE(t_.commit().ok());
    }

    void TearDown() override { (void)t_.disconnect(); }

    std::vector<row_values> rows(const QString& sql, const QVariantList& binds = {})
    {
        const auto r = t_.select(sql, binds);
        EXPECT_TRUE(r.ok()) << r.error().toStdString();
        return r.ok() ? *r : std::vector<row_values>();
    }

    int count(const QString& sql, const QVariantList& binds = {})
    {
        const std::vector<row_values> r = rows(sql, binds);
        return r.empty() ? -1 : r.front().value(0).toInt();
    }

    test::started_program start(const QString& name, const QString& script)
    {
        QFile f(dir_.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(script.toUtf8());
        f.close();
        return test::start_program(QStringLiteral(ZR_VORDEN_SCENARIO),
                                   { u"--script"_s, f.fileName(), u"--settings"_s, site_->settings() });
    }

    // Where the log says each entry is: every delete takes a live entry to the bin, every restore brings one back,
    // every empty row names the entries it destroyed from the bin and counts them.
    std::map<QString, place> places_by_log()
    {
        std::map<QString, place> at;
        for (int k = 0; k < entries; ++k)
            at[entry_name(k)] = place::live;
        for (const row_values& r :
             rows(u"SELECT log_no, command, entry, old_value, new_value FROM sql_type_log ORDER BY log_no"_s)) {
            const QString command = r.value(1).toString();
            const QString entry = r.value(2).toString();
            SCOPED_TRACE("log row " + r.value(0).toString().toStdString() + " " + command.toStdString() + " " +
                         entry.toStdString());
            if (command == u"delete") {
                EXPECT_EQ(at[entry], place::live);
                at[entry] = place::bin;
            } else if (command == u"restore") {
                EXPECT_EQ(at[entry], place::bin);
                at[entry] = place::live;
            } else {
                EXPECT_EQ(command, u"empty"_s);
                const QStringList named = r.value(3).toString().split(u"、"_s);
                EXPECT_EQ(r.value(4).toString(), QString::number(named.size()));
                for (const QString& n : named) {
                    EXPECT_EQ(at[n], place::bin) << n.toStdString();
                    at[n] = place::emptied;
                }
            }
        }
        return at;
    }

    // Where the tables say the entry is, with all of its design rows there; an entry split between places fails.
    void expect_whole(const QString& entry, place expected)
    {
        SCOPED_TRACE(entry.toStdString() + " " + place_name(expected));
        const bool live = expected == place::live;
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM sql_type WHERE sql_id = ?"_s, { entry }), live ? 1 : 0);
        for (const auto& [table, name] : design_rows(entry))
            EXPECT_EQ(count(u"SELECT COUNT(*) FROM %1 WHERE sql_id = ?"_s.arg(table), { name }), live ? 1 : 0)
              << table.toStdString() << " " << name.toStdString();
        const std::vector<row_values> kept = rows(u"SELECT trash_id FROM sql_type_trash WHERE sql_id = ?"_s, { entry });
        ASSERT_EQ(kept.size(), expected == place::bin ? 1u : 0u);
        if (expected != place::bin)
            return;
        const QString id = kept.front().value(0).toString();
        for (const auto& [table, name] : design_rows(entry))
            EXPECT_EQ(
              count(u"SELECT COUNT(*) FROM %1_trash WHERE trash_id = ? AND sql_id = ?"_s.arg(table), { id, name }), 1)
              << table.toStdString() << " " << name.toStdString();
    }

    std::unique_ptr<database_site> site_;
    QTemporaryDir dir_;
    transaction t_;
};

TEST_P(trash_race, restores_while_the_bin_is_emptied_leave_every_entry_whole_in_one_place)
{
    std::vector<test::started_program> runs;
    runs.push_back(start(u"designer.scenario"_s, designer_script()));
    runs.push_back(start(u"administrator.scenario"_s, administrator_script()));
    for (auto& p : runs) {
        ASSERT_TRUE(p.started()) << p.err().toStdString();
        ASSERT_TRUE(p.wait(run_timeout_ms)) << "a run did not end in time";
        const QByteArray err = p.err();
        ASSERT_FALSE(p.crashed()) << err.toStdString();
        ASSERT_EQ(p.exit_code(), 0) << err.toStdString();
    }

    const std::map<QString, place> at = places_by_log();
    std::map<place, int> tally;
    for (const auto& [entry, p] : at) {
        expect_whole(entry, p);
        ++tally[p];
    }
    // Nothing half gone: no design row without its entry, live or in the bin.
    for (const QString& table : test::satellite_tables()) {
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM %1 d WHERE NOT EXISTS (SELECT 1 FROM sql_type s WHERE s.sql_id = "
                        u"d.sql_id OR s.sql_id || '.001' = d.sql_id)"_s.arg(table)),
                  0)
          << table.toStdString();
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM %1_trash d WHERE NOT EXISTS (SELECT 1 FROM sql_type_trash s WHERE "
                        u"s.trash_id = d.trash_id)"_s.arg(table)),
                  0)
          << table.toStdString();
    }
    const int restores = count(u"SELECT COUNT(*) FROM sql_type_log WHERE command = 'restore'"_s);
    const int emptied = count(u"SELECT COUNT(*) FROM sql_type_log WHERE command = 'empty'"_s);
    std::printf("%d entries: %d live, %d in the bin, %d emptied; %d restores, %d emptyings logged\n",
                entries,
                tally[place::live],
                tally[place::bin],
                tally[place::emptied],
                restores,
                emptied);
    std::fflush(stdout);
    EXPECT_GT(restores, 0);
}

INSTANTIATE_TEST_SUITE_P(sqlite, trash_race, ::testing::Values(dialect::sqlite));
INSTANTIATE_TEST_SUITE_P(postgresql, trash_race, ::testing::Values(dialect::postgresql));

} // namespace
} // namespace zr
