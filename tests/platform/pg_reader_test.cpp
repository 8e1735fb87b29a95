#include "platform/core/transaction.h"
#include "tests/support/test_databases.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>

using namespace zr;

namespace {

enum class kind {
    null,
    integer,
    real,
    text,
    other,
};

// What the driver's value is, in the terms of a raw cell.
kind kind_of(const QVariant& v)
{
    if (v.isNull())
        return kind::null;
    switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return kind::integer;
        case QMetaType::Double:
            return kind::real;
        case QMetaType::QString:
            return kind::text;
        default:
            return kind::other;
    }
}

// The same value as the driver gives, and of the same kind: a number is not its text, NaN is NaN.
::testing::AssertionResult same_cell(const QVariant& got, const QVariant& want)
{
    if (kind_of(got) != kind_of(want))
        return ::testing::AssertionFailure() << "kind " << int(kind_of(got)) << " instead of " << int(kind_of(want))
                                             << " for " << want.toString().toStdString();
    if (kind_of(want) == kind::null)
        return ::testing::AssertionSuccess();
    if (kind_of(want) == kind::real && std::isnan(want.toDouble()) && std::isnan(got.toDouble()))
        return ::testing::AssertionSuccess();
    if (got == want)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got.toString().toStdString() << " instead of "
                                         << want.toString().toStdString();
}

// A cell handed over raw holds the driver's value: the same kind, the same number, the same UTF-8 text.
::testing::AssertionResult same_raw_cell(const raw_cell& cell, const QVariant& want)
{
    if (cell.driver_value)
        return same_cell(*cell.driver_value, want);
    const kind wanted = kind_of(want);
    bool same = false;
    switch (cell.type) {
        case raw_cell::kind::null:
            same = wanted == kind::null;
            break;
        case raw_cell::kind::integer:
            same = wanted == kind::integer && cell.integer == want.toLongLong();
            break;
        case raw_cell::kind::real:
            same = wanted == kind::real &&
                   (cell.real == want.toDouble() || (std::isnan(cell.real) && std::isnan(want.toDouble())));
            break;
        case raw_cell::kind::text:
            same = wanted == kind::text && QString::fromUtf8(cell.data, qsizetype(cell.size)) == want.toString();
            break;
        case raw_cell::kind::bytes:
            break;
    }
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "raw cell of kind " << int(cell.type) << " for "
                                         << want.toString().toStdString();
}

struct raw_read
{
    long rows = 0;
    bool through_driver = false; // a cell came with the driver's value
};

// Reads the raw cells of sql, each checked against the row the driver gave; past the rows' columns cells are null.
raw_read check_cells(transaction& t, const QString& sql, int columns, const std::vector<row_values>& want)
{
    raw_read out;
    const auto n = t.read_cells(sql, {}, columns, [&](const raw_cell* cells) {
        const size_t r = size_t(out.rows++);
        for (int c = 0; c < columns; ++c) {
            out.through_driver = out.through_driver || cells[c].driver_value;
            const QVariant w = r < want.size() && c < want[r].size() ? want[r].at(c) : QVariant();
            EXPECT_TRUE(same_raw_cell(cells[c], w)) << "row " << r << " column " << c;
        }
    });
    EXPECT_TRUE(n) << n.error().toStdString();
    if (n) {
        EXPECT_EQ(n.value(), out.rows);
    }
    return out;
}

struct type_case
{
    const char* type;
    std::vector<const char*> literals;
    bool libpq; // read straight from libpq; otherwise through the driver's values
};

// Values as the server writes them and the driver reads them: numbers by their type (a numeric beyond a double's
// range is no value through the driver), char(n) with its padding, oid as its text, nulls; timestamps and booleans
// are not taken from libpq at all.
const std::vector<type_case> type_cases = {
    { "integer", { "7", "-2147483648", "NULL" }, true },
    { "smallint", { "-32768" }, true },
    { "bigint", { "9000000000", "-9000000000", "NULL" }, true },
    { "numeric", { "1.5", "123456789.123456789", "'NaN'", "1e400", "NULL" }, true },
    { "numeric(12,3)", { "-0.125" }, true },
    { "real", { "0.1", "'-3.4e38'", "'Infinity'" }, true },
    { "double precision", { "0.1", "'1e-310'", "'-Infinity'", "NULL" }, true },
    { "text", { "''", "'决策夹'", "'a\\b'", "NULL" }, true },
    { "varchar(20)", { "'信息科'", "''" }, true },
    { "char(5)", { "'ab'", "'中文'", "NULL" }, true },
    { "oid", { "12345" }, true },
    { "name", { "'sql_type'" }, true },
    { "timestamp(0)", { "'2011-06-21 08:30:00'", "NULL" }, false },
    { "boolean", { "true", "NULL" }, false },
};

} // namespace

// Every cell read from PostgreSQL, raw or as a value, is the one the driver gives for the same query; columns past
// the query's are null.
TEST(postgresql_rows, each_type_reads_as_through_the_driver)
{
    auto db = test_db::postgresql_database();
    ZR_NEED_DATABASE(db);
    transaction t;
    t.params = db->params;
    ASSERT_EQ(t.connect(), 0) << t.sqlerrtext.toStdString();
    for (const type_case& c : type_cases) {
        QStringList rows;
        for (const char* literal : c.literals)
            rows << QStringLiteral("(%1, CAST(%2 AS %3))")
                      .arg(rows.size() + 1)
                      .arg(QString::fromUtf8(literal), QString::fromLatin1(c.type));
        const QString sql =
          QStringLiteral("SELECT v, n FROM (VALUES %1) AS t (n, v) ORDER BY n").arg(rows.join(QStringLiteral(", ")));
        SCOPED_TRACE(sql.toStdString());
        const auto expected = t.select(sql);
        ASSERT_TRUE(expected) << expected.error().toStdString();
        const raw_read raw = check_cells(t, sql, 3, expected.value());
        EXPECT_EQ(raw.rows, long(c.literals.size()));
#ifdef ZR_HAVE_LIBPQ
        EXPECT_EQ(raw.through_driver, !c.libpq);
#endif
        test_db::value_rows values;
        ASSERT_TRUE(test_db::read_values(t, sql, {}, 3, &values));
        ASSERT_EQ(values.size(), c.literals.size());
        for (size_t r = 0; r < c.literals.size(); ++r) {
            for (int col = 0; col < 2; ++col)
                EXPECT_TRUE(same_cell(values[r][size_t(col)], expected.value()[r].at(col)))
                  << "row " << r << " column " << col;
            EXPECT_TRUE(values[r][2].isNull());
        }
    }
    (void)t.disconnect();
}

// The rows come from the connection's own session: what its open transaction wrote is there, for no other session;
// a forward-only query of the driver still handing over its rows does not stand in the way; a failing statement
// tells the same text as through the driver.
TEST(postgresql_rows, read_in_the_open_transaction_and_its_errors_told_as_the_driver_tells_them)
{
    auto db = test_db::postgresql_database();
    ZR_NEED_DATABASE(db);
    transaction t;
    t.params = db->params;
    ASSERT_EQ(t.connect(), 0) << t.sqlerrtext.toStdString();
    ASSERT_TRUE(t.execute(QStringLiteral("create table entries (sql_id varchar(100), sql_no text)")));
    ASSERT_TRUE(t.commit());
    ASSERT_TRUE(t.execute(QStringLiteral("insert into entries values (?, ?)"),
                          { QString::fromUtf8("决策夹"), QStringLiteral("new") }));
    const QString sql = QStringLiteral("select sql_id, '\\' as compute_0007, 0 as compute_0008 from entries");
    const std::vector<row_values> written = { { QString::fromUtf8("决策夹"), QStringLiteral("\\"), 0 } };
    const raw_read mine = check_cells(t, sql, 3, written);
    EXPECT_EQ(mine.rows, 1);
#ifdef ZR_HAVE_LIBPQ
    EXPECT_FALSE(mine.through_driver);
#endif

    transaction other;
    other.params = db->params;
    ASSERT_EQ(other.connect(), 0) << other.sqlerrtext.toStdString();
    EXPECT_EQ(check_cells(other, sql, 3, {}).rows, 0);

    auto pending = t.run(sql, {});
    ASSERT_TRUE(pending) << pending.error().toStdString();
    const raw_read beside = check_cells(t, sql, 3, written);
    EXPECT_EQ(beside.rows, 1);
    EXPECT_TRUE(beside.through_driver);

    const QString failing = QStringLiteral("select nothing from nowhere");
    const auto through_driver = other.select(failing);
    ASSERT_FALSE(through_driver);
    const auto failed = t.read_cells(failing, {}, 1, [](const raw_cell*) { ADD_FAILURE(); });
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), through_driver.error());
    EXPECT_TRUE(failed.error().contains(QStringLiteral("relation \"nowhere\" does not exist")))
      << failed.error().toStdString();
    EXPECT_EQ(t.sqlcode, -1);
    EXPECT_EQ(t.sqlerrtext, failed.error());
    ASSERT_TRUE(t.rollback());
    EXPECT_EQ(check_cells(t, sql, 3, {}).rows, 0);
    (void)other.disconnect();
    (void)t.disconnect();
}

// Values whose types are named go over libpq as well, typed by what is named alone: a value only compared with NULL
// needs nothing more, a number meets a bigint column, a "?" inside quotes is no placeholder.
TEST(postgresql_rows, typed_values_go_over_libpq_and_find_the_rows_of_the_condition)
{
    auto db = test_db::postgresql_database();
    ZR_NEED_DATABASE(db);
    transaction t;
    t.params = db->params;
    ASSERT_EQ(t.connect(), 0) << t.sqlerrtext.toStdString();
    ASSERT_TRUE(t.execute(QStringLiteral("create table keyed (no bigint, at varchar(19))")));
    ASSERT_TRUE(t.execute(QStringLiteral("insert into keyed values (1, '2026-01-01'), (2, '2026-01-02'), "
                                         "(10, '2026-01-02'), (11, '2026-01-03')")));
    const QString sql = QStringLiteral("select no, '?' from keyed where at >= ? and (? is null or at <= ?) and "
                                       "(at > ? or no > ?) order by no");
    struct typed_case
    {
        typed_binds binds;
        std::vector<long long> rows;
    };
    const auto none = QVariant();
    const typed_case cases[] = {
        { typed_binds()
            .text(QStringLiteral("2026-01-02"))
            .add(none, bind_type::text)
            .add(none, bind_type::text)
            .text(QStringLiteral("2026-01-02"))
            .integer(2),
          { 10, 11 } },
        { typed_binds()
            .text(QStringLiteral("2026-01-01"))
            .text(QStringLiteral("x"))
            .text(QStringLiteral("2026-01-02"))
            .text(QStringLiteral(""))
            .integer(9000000000),
          { 1, 2, 10 } },
    };
    for (const typed_case& c : cases) {
        std::vector<long long> rows;
        bool through_driver = false;
        const auto n = t.read_typed_cells(sql, c.binds, 2, [&](const raw_cell* cells) {
            through_driver = through_driver || cells[0].driver_value;
            rows.push_back(cells[0].value().toLongLong());
            EXPECT_EQ(cells[1].value().toString(), QStringLiteral("?"));
        });
        ASSERT_TRUE(n) << n.error().toStdString();
        EXPECT_EQ(rows, c.rows);
#ifdef ZR_HAVE_LIBPQ
        EXPECT_FALSE(through_driver);
#endif
    }
    // Nothing failed on the server: the transaction goes on.
    EXPECT_TRUE(t.execute(QStringLiteral("insert into keyed values (12, '2026-01-04')")));
    (void)t.disconnect();
}

// Read through a cursor a chunk at a time, every row comes once and in order, also when the rows fill the last
// chunk exactly or there are none; the cursor is closed after each read, so that the next one can open it again.
TEST(postgresql_rows, a_cursor_hands_over_every_row_chunk_after_chunk)
{
    auto db = test_db::postgresql_database();
    ZR_NEED_DATABASE(db);
    transaction t;
    t.params = db->params;
    ASSERT_EQ(t.connect(), 0) << t.sqlerrtext.toStdString();
    ASSERT_TRUE(t.execute(QStringLiteral("create table numbered (no bigint, part text)")));
    ASSERT_TRUE(
      t.execute(QStringLiteral("insert into numbered select i, 'p' || (i % 2) from generate_series(1, 50) i")));
    const QString sql = QStringLiteral("select no, part from numbered where no <= ? and part = ? order by no desc");
    for (const long long last : { 0LL, 10LL, 20LL, 25LL }) {
        const typed_binds binds = typed_binds().integer(last * 2).text(QStringLiteral("p0"));
        std::vector<long long> rows;
        bool through_driver = false;
        const auto n = t.read_cursor_cells(sql, binds, 10, 2, [&](const raw_cell* cells) {
            through_driver = through_driver || cells[0].driver_value;
            rows.push_back(cells[0].value().toLongLong());
        });
#ifdef ZR_HAVE_LIBPQ
        ASSERT_TRUE(n);
        ASSERT_TRUE(*n) << n->error().toStdString();
        EXPECT_EQ(**n, last);
        EXPECT_FALSE(through_driver);
        std::vector<long long> expected;
        for (long long no = last * 2; no > 0; no -= 2)
            expected.push_back(no);
        EXPECT_EQ(rows, expected) << last;
#else
        EXPECT_FALSE(n);
#endif
    }
    EXPECT_TRUE(t.execute(QStringLiteral("insert into numbered values (51, 'p1')")));
    (void)t.disconnect();
}
