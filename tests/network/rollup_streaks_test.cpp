// The counts and the streaks of an hour of runs as the SQL of the figures defines them (bucket_ctes) and as the
// making in C++ sums them up a run at a time: the two agree on every column for runs of every kind in any order.
#include "network/logic/history_rollup.h"
#include "tests/network/rollup_check.h"
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

QString cell_text(const QVariant& v)
{
    if (v.isNull())
        return u"null"_s;
    if (v.metaType().id() == QMetaType::QDateTime)
        return zone_free_time_text(server_time_value(v));
    return v.toString();
}

std::map<QString, QString> rows_by_site(const std::vector<row_values>& rows)
{
    std::map<QString, QString> out;
    for (const row_values& row : rows) {
        QStringList cells;
        for (const QVariant& c : row)
            cells << cell_text(c);
        out[cells.first()] = cells.join(u" | "_s);
    }
    return out;
}

class rollup_streaks : public ::testing::TestWithParam<dialect>
{
protected:
    void SetUp() override
    {
        db = GetParam() == dialect::sqlite ? test_db::sqlite_database() : test_db::postgresql_database();
        ZR_NEED_DATABASE(db);
        t.params = db->params;
        ASSERT_EQ(t.connect(), 0) << t.sqlerrtext.toStdString();
        for (const QString& s : test::network_schema(GetParam()))
            ASSERT_TRUE(t.execute(s)) << s.toStdString();
    }

    std::unique_ptr<test_db::test_database> db;
    transaction t;
};

// Sixty sites, each with an hour of runs at random minutes, stored out of their order: mostly "不通" with the other
// kinds between, so that streaks start and end the hour, stand alone, and tie for the longest.
TEST_P(rollup_streaks, the_making_sums_up_an_hour_as_the_sql_of_the_figures_defines_it)
{
    std::mt19937 random(31);
    const char* statuses[] = { "不通", "不通", "不通", "通", "[通]", "未测" };
    for (int site = 0; site < 60; ++site) {
        std::vector<int> seconds(3600);
        for (int i = 0; i < 3600; ++i)
            seconds[size_t(i)] = i;
        std::shuffle(seconds.begin(), seconds.end(), random);
        const int runs = 1 + int(random() % 12);
        for (int r = 0; r < runs; ++r) {
            const QString status = QString::fromUtf8(statuses[random() % 6]);
            const int mark = int(random() % 10); // now and then behind its parent or in maintenance
            const QDateTime when = wall_clock_value(u"2026-01-01 10:00:00"_s).addSecs(seconds[size_t(r)]);
            const QVariant echo = status == u"通"_s ? QVariant(10) : QVariant(QMetaType(QMetaType::LongLong));
            ASSERT_TRUE(t.execute(u"INSERT INTO help_meshwork_history (run_time, id_name, id, status, rtt1, rtt2, "
                                  u"rtt3, rtt4, behind_parent, in_maintenance, probe) VALUES (%1, ?, ?, ?, ?, ?, ?, "
                                  u"?, ?, ?, ?)"_s.arg(bound_time(GetParam())),
                                  { zone_free_time_text(when),
                                    u"站%1"_s.arg(site, 2, 10, QChar(u'0')),
                                    u"10.0.0.%1"_s.arg(site),
                                    status,
                                    echo,
                                    status == u"[通]"_s ? QVariant(20) : echo,
                                    echo,
                                    QVariant(QMetaType(QMetaType::LongLong)),
                                    mark == 0 ? 1 : 0,
                                    mark == 1 ? 1 : 0,
                                    u"a"_s }));
        }
    }
    ASSERT_TRUE(rebuild_history_rollup(t));
    const auto made =
      t.select(u"SELECT id_name, %1 FROM help_meshwork_hour WHERE every_probe = 1"_s.arg(bucket_columns()));
    ASSERT_TRUE(made) << made.error().toStdString();
    const QString defined =
      u"WITH src AS (SELECT h.id_name AS id_name, h.run_time AS run_time, h.rtt1 AS rtt1, h.rtt2 "
      u"AS rtt2, h.rtt3 AS rtt3, h.rtt4 AS rtt4, %1 AS k FROM help_meshwork_history h)"_s.arg(run_kind_sql()) +
      bucket_ctes(u"src"_s, { u"id_name"_s }) + u" SELECT id_name, %1 FROM rb"_s.arg(bucket_columns());
    const auto by_sql = t.select(defined, run_kind_values());
    ASSERT_TRUE(by_sql) << by_sql.error().toStdString();
    const auto expected = rows_by_site(*by_sql), got = rows_by_site(*made);
    ASSERT_EQ(expected.size(), 60u);
    for (const auto& [site, row] : expected)
        EXPECT_EQ(got.count(site) ? got.at(site).toStdString() : std::string("missing"), row.toStdString());
}

INSTANTIATE_TEST_SUITE_P(dialects,
                         rollup_streaks,
                         ::testing::Values(dialect::sqlite, dialect::postgresql),
                         [](const auto& info) { return dialect_name(info.param).toStdString(); });

} // namespace
} // namespace zr
