// One clock for every client: the server's now, and every time a command is given, is the database's wall clock in
// the database's zone (the server's own; on SQLite the settings' TimeZone), whatever the client's TZ or PGTZ. Real
// vorden processes with different zones on one SQLite file and on the PostgreSQL test server (QPSQL and psqlODBC).
#include "database_sites.h"

#include "platform/core/settings_file.h"
#include "platform/core/sql_dialect.h"
#include "tests/support/process_run.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

using test::database_site;

enum class place { sqlite, postgresql, odbc };

std::unique_ptr<database_site> site_at(place p, bool demo)
{
    auto site = p == place::sqlite ? database_site::sqlite() : database_site::postgresql(p == place::odbc);
    return test::prepared(std::move(site), demo);
}

void add_settings(const database_site& site, const QString& section, const QString& key, const QString& value)
{
    auto s = settings_file::load(site.settings());
    ASSERT_TRUE(s) << s.error().toStdString();
    s.value().set(section, key, value);
    ASSERT_TRUE(s->save());
}

// vorden with the given environment (TZ, PGTZ) and the site's settings.
test::run_result vorden_in(const database_site& site,
                           QStringList args,
                           const std::vector<std::pair<QString, QString>>& env)
{
    args << u"--settings"_s << site.settings() << u"--site-pattern"_s << u"%"_s << u"--user-code"_s << u"A001"_s;
    test::run_options o{ .working_dir = QFileInfo(site.settings()).absolutePath(), .set_env = env };
    o.unset_env = { u"PGTZ"_s, u"TZ"_s };
    return test::run_program(QStringLiteral(ZR_VORDEN), args, o);
}

// A ping program whose every echo is lost: a site is then down unless a maintenance period covers it.
void ping_nothing(const database_site& site)
{
    const QString path = QDir(QFileInfo(site.settings()).absolutePath()).filePath(u"no-reply.sh"_s);
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nfor i in 1 2 3 4; do printf 'Request timed out.\\r\\n'; done\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    add_settings(site, u"Network"_s, u"PingProgram"_s, path);
}

struct two_clients
{
    const char* name;
    place where;
    QString time_zone; // SQLite's TimeZone setting; the zone the database's now is in
    std::vector<std::pair<QString, QString>> setter, monitor;
};

void PrintTo(const two_clients& c, std::ostream* os)
{
    *os << c.name;
}

class maintenance_across_zones : public ::testing::TestWithParam<two_clients>
{
};

// A period of 90 minutes set by a client eight hours ahead of UTC is in force for a monitor in another zone: it
// starts at the database's now in the database's zone, and the monitor finds its three sites in maintenance.
TEST_P(maintenance_across_zones, a_period_set_in_one_zone_is_in_force_for_a_client_in_another)
{
    const two_clients& c = GetParam();
    const auto site = site_at(c.where, true);
    ZR_NEED_SITE(site);
    if (c.where == place::sqlite)
        add_settings(*site, u"TThisdata"_s, u"TimeZone"_s, c.time_zone);
    ping_nothing(*site);
    const test::run_result set =
      vorden_in(*site, { u"maintenance"_s, u"城区分局"_s, u"--subtree"_s, u"--for"_s, u"90m"_s }, c.setter);
    ASSERT_EQ(set.exit_code, 0) << set.err.toStdString();
    const QDateTime now = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(c.time_zone.toUtf8()));
    const QDateTime stored = server_time_value(site->value(u"SELECT starts_at FROM help_meshwork_maintenance"_s));
    EXPECT_LE(std::abs(QDateTime(now.date(), now.time(), QTimeZone::utc()).secsTo(stored)), 60)
      << stored.toString().toStdString();

    const test::run_result run = vorden_in(*site, { u"monitor"_s, u"城区分局"_s }, c.monitor);
    EXPECT_EQ(run.exit_code, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("PING OK - 0 of 3 通; 3 in maintenance")) << run.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(clients,
                         maintenance_across_zones,
                         ::testing::Values(two_clients{ "sqlite_with_its_time_zone",
                                                        place::sqlite,
                                                        u"Europe/Berlin"_s,
                                                        { { u"TZ"_s, u"Asia/Shanghai"_s } },
                                                        { { u"TZ"_s, u"UTC"_s } } },
                                           two_clients{
                                             "postgresql_whatever_the_clients_pgtz",
                                             place::postgresql,
                                             u"UTC"_s, // the test server's zone
                                             { { u"PGTZ"_s, u"Asia/Shanghai"_s }, { u"TZ"_s, u"Asia/Shanghai"_s } },
                                             { { u"PGTZ"_s, u"America/New_York"_s } } },
                                           two_clients{ "postgresql_through_odbc_whatever_the_clients_pgtz",
                                                        place::odbc,
                                                        u"UTC"_s,
                                                        { { u"PGTZ"_s, u"Asia/Shanghai"_s } },
                                                        { { u"PGTZ"_s, u"America/New_York"_s } } }),
                         [](const auto& info) { return std::string(info.param.name); });

class times_in_the_clients_gap : public ::testing::TestWithParam<place>
{
};

// The client keeps New York's time, whose clocks jump from 02:00 to 03:00 on 2026-03-08; the database's clock has no
// such gap and holds runs and log rows in that hour. A time typed in it is the database's time and is taken as such.
TEST_P(times_in_the_clients_gap, are_times_of_the_database_and_find_its_rows)
{
    const auto site = site_at(GetParam(), false);
    ZR_NEED_SITE(site);
    const QString error = site->run(
      { u"INSERT INTO help_meshwork (meshwork_type, id, id_name, parent_name) VALUES ('临澜市地方税务局', "
        u"'10.0.0.2', '城区', '\\root')"_s,
        u"INSERT INTO help_meshwork_history (run_time, id, id_name, status, rtt1, rtt2, rtt3, rtt4, behind_parent, "
        u"probe) VALUES ('2026-03-08 01:55:00', '10.0.0.2', '城区', '通', 5, 5, 5, 5, 0, 'a'), "
        u"('2026-03-08 02:15:00', '10.0.0.2', '城区', '通', 5, 5, 5, 5, 0, 'a'), "
        u"('2026-03-08 02:35:00', '10.0.0.2', '城区', '通', 5, 5, 5, 5, 0, 'a'), "
        u"('2026-03-08 02:45:00', '10.0.0.2', '城区', '不通', NULL, NULL, NULL, NULL, 0, 'a'), "
        u"('2026-03-08 02:55:00', '10.0.0.2', '城区', '通', 5, 5, 5, 5, 0, 'a')"_s,
        u"INSERT INTO sql_type_log (log_no, log_time, user_code, command, entry, old_value, new_value) VALUES "
        u"(1, '2026-03-08 01:40:00', 'A001', 'delete', 'E', '\\root', NULL), "
        u"(2, '2026-03-08 02:40:00', 'A001', 'delete', 'F', '\\root', NULL)"_s });
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const std::vector<std::pair<QString, QString>> new_york = { { u"TZ"_s, u"America/New_York"_s } };

    const test::run_result figures = vorden_in(*site,
                                               { u"availability"_s,
                                                 u"城区"_s,
                                                 u"--from"_s,
                                                 u"2026-03-08 02:30:00"_s,
                                                 u"--to"_s,
                                                 u"2026-03-08 03:00"_s,
                                                 u"--json"_s },
                                               new_york);
    ASSERT_EQ(figures.exit_code, 0) << figures.err.toStdString();
    const QJsonObject total = QJsonDocument::fromJson(figures.out).object().value(u"total"_s).toObject();
    EXPECT_EQ(total.value(u"runs"_s).toInt(), 3) << figures.out.toStdString();
    EXPECT_EQ(total.value(u"longest_outage"_s).toObject().value(u"start"_s).toString(), u"2026-03-08 02:45:00"_s)
      << figures.out.toStdString();

    const test::run_result log = vorden_in(*site, { u"log"_s, u"--since"_s, u"2026-03-08 02:30:00"_s }, new_york);
    ASSERT_EQ(log.exit_code, 0) << log.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(log.out), u"2026-03-08 02:40:00\tA001\t删除\tF\t原上级目录 VORDEN\n"_s);
}

INSTANTIATE_TEST_SUITE_P(databases,
                         times_in_the_clients_gap,
                         ::testing::Values(place::sqlite, place::postgresql),
                         [](const auto& info) { return info.param == place::sqlite ? "sqlite" : "postgresql"; });

} // namespace
} // namespace zr
