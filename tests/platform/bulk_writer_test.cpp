/*
 * Loads rows through the bulk writer of a transaction and reads them back, once on SQLite and once
 * on PostgreSQL. A cell_case owns a value, as_cell lends it to the writer as a raw_cell, and shown
 * turns the expected and the returned rows into comparable text. One test covers values that are
 * hard to carry, the other a load that fails or is dropped before finish and is then rolled back.
 */
#include "platform/core/transaction.h"
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace zr;
using namespace Qt::StringLiterals;

namespace {

// One cell as a bulk writer takes it; texts and bytes are held here.
struct cell_case
{
    raw_cell::kind type;
    std::string data;
    long long integer = 0;
    double real = 0;
};

cell_case text(std::string s)
{
    return { raw_cell::kind::text, std::move(s) };
}
cell_case bytes(std::string s)
{
    return { raw_cell::kind::bytes, std::move(s) };
}
cell_case integer(long long n)
{
    return { raw_cell::kind::integer, {}, n };
}
cell_case real(double d)
{
    return { raw_cell::kind::real, {}, 0, d };
}
const cell_case null{ raw_cell::kind::null, {} };

raw_cell as_cell(const cell_case& c)
{
    // The cell only points into the case's string, so the case must stay alive and unmoved while
    // the cell is in use. The size goes along because bytes may contain zeros.
    raw_cell cell;
    cell.type = c.type;
    cell.integer = c.integer;
    cell.real = c.real;
    cell.data = c.data.data();
    cell.size = (long long)c.data.size();
    return cell;
}

// The row (t, b, n, r) as the table gives it back.
QString shown(const QVariantList& row)
{
    QStringList parts;
    // Null is tested first, since converting it would give the same empty string as an empty text.
    // Bytes become hex because they need not be valid text.
    for (const QVariant& v : row)
        parts << (v.isNull()                                   ? u"null"_s
                  : v.metaType().id() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                               : v.toString());
    return parts.join(u" | "_s);
}

class bulk_rows : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        db_ = GetParam() ? test_db::postgresql_database() : test_db::sqlite_database();
        // Without a database the transaction stays unconnected, which is why each test opens with
        // ZR_NEED_DATABASE.
        if (!db_)
            return;
        t_.params = db_->params;
        ASSERT_EQ(t_.connect(), 0) << t_.sqlerrtext.toStdString();
        const bool server = GetParam();
        // The check on id gives the refusal test a row to fail on, 13. PostgreSQL needs double
        // precision because its real has four bytes and could not hold -1e300, while SQLite's real
        // has eight.
        ASSERT_TRUE(t_.execute(u"create table bulk (id integer check (id <> 13), t text, b %1, n bigint, r %2)"_s.arg(
          server ? u"bytea"_s : u"blob"_s, server ? u"double precision"_s : u"real"_s)));
    }

    result<std::unique_ptr<bulk_writer>> writer()
    {
        // Names and flags run in parallel, and the one true flag belongs to b, the column of
        // bytes. Cells must be added in this same order.
        return t_.bulk_insert(u"bulk"_s,
                              { { u"id"_s, u"t"_s, u"b"_s, u"n"_s, u"r"_s }, { false, false, true, false, false } });
    }

    // Members are destroyed in reverse order, so the transaction goes before the database it is
    // connected to.
    std::unique_ptr<test_db::test_database> db_;
    transaction t_;
};

// What COPY's text format and a reused statement could get wrong: separators, escapes, the end-of-data line, null
// against empty and against the text \N, bytes of every kind, the ends of the integers, reals.
TEST_P(bulk_rows, every_value_reads_back_as_written)
{
    ZR_NEED_DATABASE(db_);
    // The first row's bytes are built with a length because a bare literal would end at its
    // leading zero. Row 4 holds the four characters \x41, which PostgreSQL would read as the
    // single byte A if the backslash were not escaped.
    const std::vector<std::vector<cell_case>> rows = {
        { integer(1),
          text("a\tb\nc\rd\\e"),
          bytes(std::string("\0\t\n\\\xff x", 6)),
          integer(std::numeric_limits<long long>::max()),
          real(0.1) },
        { integer(2), text("\\N"), bytes(""), integer(std::numeric_limits<long long>::min()), real(-1e300) },
        { integer(3), text(""), null, null, null },
        { integer(4), null, bytes("\\x41"), integer(0), real(1.5) },
        { integer(5), text("\\.\n\\.\n"), null, integer(-1), null },
        { integer(6), text("中文 税收〇ㄅ€ 𠀀\r\n"), bytes("\xe7\xa8\x8e"), null, null },
        { integer(7), text("1.50 and \x01 and \"quotes\" and 'apostrophes'"), null, null, null },
    };
    auto w = writer();
    ASSERT_TRUE(w) << w.error().toStdString();
    ASSERT_TRUE(w.value());
    std::vector<raw_cell> cells(5);
    for (const auto& row : rows) {
        for (size_t c = 0; c < row.size(); ++c)
            cells[c] = as_cell(row[c]);
        ASSERT_TRUE(w.value()->add(cells.data()));
    }
    // Finishing can fail on its own, after every add has succeeded, so it is checked before
    // anything is read.
    const auto finished = w.value()->finish();
    ASSERT_TRUE(finished) << finished.error().toStdString();

    QStringList want;
    for (const auto& row : rows) {
        QVariantList values;
        for (const cell_case& c : row)
            values << as_cell(c).value();
        want << shown(values);
    }
    const auto got = t_.select(u"select t, b, n, r from bulk order by id"_s);
    ASSERT_TRUE(got) << got.error().toStdString();
    QStringList back;
    for (const auto& row : got.value())
        back << shown(row);
    // Row 3 begins as "3 |  | null | null | null"; cutting the first field leaves the empty text
    // in front, still distinct from null.
    for (QString& w : want)
        w = w.section(u" | "_s, 1); // the id is not read back
    EXPECT_EQ(back, want);

    // Read back in batches of two, seven rows: the last batch short.
    long seen = 0;
    // The batches hold 2, 2, 2 and 1 rows. Comparing each id with a running count catches a row
    // lost, repeated or out of order at a batch boundary.
    const auto streamed = t_.stream_cells(
      u"select id from bulk order by id"_s,
      1,
      [&](const raw_cell* c) { EXPECT_EQ(c[0].value().toLongLong(), ++seen); },
      2);
    ASSERT_TRUE(streamed) << streamed.error().toStdString();
    EXPECT_EQ(streamed.value(), 7);
}

// A row the table refuses, after others: the writer fails with the database's reason, and after the rollback the
// table is as it was and the session goes on.
TEST_P(bulk_rows, a_refused_row_fails_the_load_and_the_rollback_undoes_it)
{
    ZR_NEED_DATABASE(db_);
    // Commits the new table, which the rollback below would otherwise remove together with the
    // rows.
    ASSERT_TRUE(t_.commit());
    for (const bool abandoned : { false, true }) {
        SCOPED_TRACE(abandoned ? "abandoned" : "finished");
        {
            // The writer lives in this inner block so that it is destroyed before the rollback; in
            // the abandoned pass that happens without a finish.
            auto w = writer();
            ASSERT_TRUE(w && w.value()) << w.error().toStdString();
            status outcome = ok_status();
            // Stops at the first add that fails. An engine may report the refused row here or only
            // at the finish, and the test accepts both.
            for (long long id = 1; id <= 20000 && outcome; ++id) {
                // The finished pass reaches id 13 and is refused; the abandoned pass uses 101 to
                // 20100, so no row breaks the check.
                const cell_case row[] = { integer(abandoned ? id + 100 : id), text("row"), null, integer(id), null };
                raw_cell cells[5];
                for (int c = 0; c < 5; ++c)
                    cells[c] = as_cell(row[c]);
                outcome = w.value()->add(cells);
            }
            if (!abandoned) {
                if (outcome)
                    outcome = w.value()->finish();
                ASSERT_FALSE(outcome);
                EXPECT_TRUE(outcome.error().contains(u"check"_s, Qt::CaseInsensitive) ||
                            outcome.error().contains(u"constraint"_s, Qt::CaseInsensitive))
                  << outcome.error().toStdString();
            }
        }
        ASSERT_TRUE(t_.rollback());
        const auto count = t_.select_row(u"select count(*) from bulk"_s);
        ASSERT_TRUE(count) << count.error().toStdString();
        // Zero also means that the rows accepted ahead of the refused one are gone.
        EXPECT_EQ(count.value()->at(0).toLongLong(), 0);
    }
}

} // namespace

INSTANTIATE_TEST_SUITE_P(engines, bulk_rows, ::testing::Values(false, true), [](const auto& info) {
    return std::string(info.param ? "postgresql" : "sqlite");
});
