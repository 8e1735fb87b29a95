// `vorden log`: the catalogue's change log from the command line, on SQLite and on the PostgreSQL test server.
#include "database_sites.h"

#include "app/database_init.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

using test::database_site;
using test::vorden;

std::unique_ptr<database_site> with_log(std::unique_ptr<database_site> site)
{
    if (!site)
        return site;
    if (auto done = init_database(site->params(), false); !done) {
        ADD_FAILURE() << done.error().toStdString();
        return nullptr;
    }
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
    EXPECT_EQ(all.out,
              u"2026-02-01 08:00:00\tB002\tdelete\tF\t\\root\t\n"
              u"2026-01-01 08:00:00\tA001\trename\tQ.查询设计\tQ.查询设计\tR.查询设计\n"_s);

    const auto since =
      vorden({ u"log"_s, u"--since"_s, u"2026-01-15"_s, u"--json"_s, u"--settings"_s, site.settings() });
    ASSERT_EQ(since.exit_code, 0) << since.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(since.out.toUtf8()).object().value(u"log"_s).toArray();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).toObject(),
              (QJsonObject{ { u"time"_s, u"2026-02-01 08:00:00"_s },
                            { u"user"_s, u"B002"_s },
                            { u"command"_s, u"delete"_s },
                            { u"entry"_s, u"F"_s },
                            { u"old"_s, u"\\root"_s },
                            { u"new"_s, u""_s } }));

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
    const auto site = with_log(database_site::postgresql(false));
    ZR_NEED_SITE(site);
    prints_the_log(*site);
}

TEST(log_command, refuses_a_missing_or_wrong_date)
{
    const auto site = with_log(database_site::sqlite());
    ASSERT_TRUE(site);
    const std::pair<QStringList, QString> cases[] = {
        { { u"log"_s, u"--since"_s }, u"--since 后面缺少日期 DATE"_s },
        { { u"log"_s, u"--since"_s, u"yesterday"_s }, u"'yesterday' 不是日期"_s },
        { { u"log"_s, u"2026-01-01"_s }, u"多余的参数 '2026-01-01'"_s },
    };
    for (const auto& [args, text] : cases) {
        const auto r = vorden(args + QStringList{ u"--settings"_s, site->settings() });
        EXPECT_EQ(r.exit_code, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(text)) << r.err.toStdString();
    }
}

} // namespace
} // namespace zr
