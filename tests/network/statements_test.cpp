#include "network/logic/availability_statements.h"
#include "tests/support/expected_sql.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

using test_sql::rendered;
using test_sql::statement_case;

rendered one(const bound_sql& s)
{
    return { s.sql, s.values };
}

// A statement sent on some dialects only: nothing on the others.
rendered maybe(const std::optional<bound_sql>& s)
{
    return s ? one(*s) : rendered{};
}

QDateTime at(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), u"yyyy-MM-dd HH:mm:ss"_s);
}

// A site with a LIKE wildcard and a quote, and a period that cuts an hour at each end and holds whole days between,
// so that every part of the figures' statement shows in its texts.
const QString site = u"城区_1%'"_s;
const availability_query one_site{ site, false, at("2025-12-01 10:30:00"), at("2025-12-05 08:15:00"), {} };
const availability_query subtree_of_probe{ site,   true,    at("2025-12-01 10:30:00"), at("2025-12-05 08:15:00"),
                                           u"a"_s, u"东%"_s };
// Within one hour: no row of the rollup lies wholly inside.
const availability_query within_an_hour{ site, true, at("2025-12-01 10:10:00"), at("2025-12-01 10:50:00"), {} };

std::vector<statement_case> read_cases()
{
    namespace a = availability_sql;
    return {
        { u"availability_site_known"_s, [](dialect d) { return one(a::site_known(d, site, u"东%"_s)); } },
        { u"availability_roomy_sorts"_s, [](dialect d) { return maybe(a::roomy_sorts(d)); } },
        { u"availability_one_site"_s, [](dialect d) { return one(a::figures(d, one_site, false)); } },
        { u"availability_subtree_of_probe"_s, [](dialect d) { return one(a::figures(d, subtree_of_probe, false)); } },
        { u"availability_subtree_per_site"_s, [](dialect d) { return one(a::figures(d, subtree_of_probe, true)); } },
        { u"availability_within_an_hour"_s, [](dialect d) { return one(a::figures(d, within_an_hour, false)); } },
        { u"availability_from_runs"_s, [](dialect d) { return one(a::figures(d, subtree_of_probe, true, true)); } },
    };
}

} // namespace

TEST(network_statement_texts, every_statement_on_every_dialect)
{
    test_sql::expect_statement_texts(QString::fromUtf8(ZR_NETWORK_READS_SQL_DIR), read_cases());
}

} // namespace zr
