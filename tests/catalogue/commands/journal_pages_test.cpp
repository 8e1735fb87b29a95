/*
 * Reads the command log and the bin page by page from a test database and compares the row numbers
 * with the expected order. Each page starts from the key of the last row of the page before, so a
 * key has to tell apart rows that share a second. The same data is read with several page sizes,
 * which puts the page ends in different places. Rows added between two reads are fetched in the
 * other direction, from the key of the newest row known.
 */
#include "catalogue/logic/journal_pages.h"
#include "catalogue_db.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

using test::catalogue_db;

// Log rows 1 to 9: three seconds of three rows each (so that pages end inside a second), entries F and G taking
// turns.
void seed_log(catalogue_db& db)
{
    // Row 5, for example, gets day (5 - 1) / 3 + 1 = 2 and, being odd, entry F.
    for (int n = 1; n <= 9; ++n)
        db.exec(u"INSERT INTO sql_type_log (log_no, log_time, user_code, command, entry) VALUES (%1, "
                u"'2026-01-0%2 08:00:00', 'u1', 'rename', '%3')"_s.arg(n)
                  .arg((n - 1) / 3 + 1)
                  .arg(n % 2 ? u"F"_s : u"G"_s));
}

class journal_pages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        t.params = db.params();
        ASSERT_EQ(t.connect(), 0) << t.sqlerrtext.toStdString();
    }
    void TearDown() override { (void)t.disconnect(); }

    // The numbers of the rows read page after page of `rows`, each page going on from the last row of the one before.
    std::vector<long long> paged(const log_filter& filter, long rows)
    {
        std::vector<long long> out;
        std::optional<log_key> after;
        // The cap ends the loop if a key fails to move on. Nine rows read one at a time need ten
        // reads, the last of them empty.
        for (int pages = 0; pages < 20; ++pages) {
            const auto page = read_log_page(t, filter, after, rows);
            // The message is built only when the check fails, so error() is not asked of a page
            // that was read.
            EXPECT_TRUE(page) << page.error().toStdString();
            if (!page || page->empty())
                break;
            for (const log_row& r : *page)
                out.push_back(r.no);
            // The empty page has left the loop above, so back() has a row to return.
            after = key_of(page->back());
        }
        return out;
    }

    // Declared before t, so that t is destroyed first.
    catalogue_db db;
    transaction t;
};

TEST_F(journal_pages, pages_of_the_log_follow_each_other_newest_first_without_gaps_or_repeats)
{
    seed_log(db);
    struct filter_case
    {
        log_filter filter;
        std::vector<long long> rows;
    };
    // The time is an inclusive lower bound: rows 4 to 6 carry exactly 08:00 on January 2 and
    // belong to the result. The last entry holds a quote and a statement, which must be compared
    // as plain text and match no row.
    const filter_case cases[] = {
        { {}, { 9, 8, 7, 6, 5, 4, 3, 2, 1 } },
        { { {}, u"F"_s }, { 9, 7, 5, 3, 1 } },
        { { QDateTime(QDate(2026, 1, 2), QTime(8, 0)), {} }, { 9, 8, 7, 6, 5, 4 } },
        { { QDateTime(QDate(2026, 1, 2), QTime(8, 0)), u"G"_s }, { 8, 6, 4 } },
        { { {}, u"it's; DROP TABLE sql_type_log"_s }, {} },
    };
    // With two rows a page, the first page ends at row 8 while row 7 shares its second. A key made
    // of the time alone would skip row 7 or read row 9 again. A size of 100 takes the whole log at
    // once.
    for (const filter_case& c : cases)
        for (long rows : { 1L, 2L, 4L, 100L }) {
            SCOPED_TRACE(c.filter.entry.toStdString() + " by " + std::to_string(rows));
            EXPECT_EQ(paged(c.filter, rows), c.rows);
            std::vector<long long> streamed;
            const auto n =
              for_each_log_row(t, c.filter, rows, [&streamed](const log_row& r) { streamed.push_back(r.no); });
            ASSERT_TRUE(n);
            EXPECT_EQ(streamed, c.rows);
            EXPECT_EQ(*n, (long long)c.rows.size());
        }
    // Still nine rows: reading, also with the odd entry text, has changed nothing.
    EXPECT_EQ(db.rows(u"SELECT COUNT(*) FROM sql_type_log"_s), QStringList{ u"9"_s });
}

TEST_F(journal_pages, rows_written_after_a_page_are_the_newer_ones)
{
    seed_log(db);
    const auto first = read_log_page(t, {}, std::nullopt, 4);
    ASSERT_TRUE(first);
    ASSERT_TRUE(t.commit()); // another user writes meanwhile
    db.exec(u"INSERT INTO sql_type_log (log_no, log_time, command, entry) VALUES (10, '2026-01-03 08:00:00', "
            u"'restore', 'F'), (11, '2026-01-04 08:00:00', 'empty', NULL)"_s);
    // The first page holds rows 9 to 6, so its front is row 9. Row 10 was written with the same
    // second as row 9 and counts as newer by its number alone.
    const auto newer = read_log_newer(t, {}, key_of(first->front()), 4);
    ASSERT_TRUE(newer);
    ASSERT_EQ(newer->size(), 2u);
    EXPECT_EQ((*newer)[0].no, 11);
    EXPECT_EQ((*newer)[1].no, 10);
    // Row 11 has no entry (NULL), so a filter on F leaves it out and row 10 remains.
    const auto of_f = read_log_newer(t, { {}, u"F"_s }, key_of(first->front()), 4);
    ASSERT_TRUE(of_f);
    ASSERT_EQ(of_f->size(), 1u);
    EXPECT_EQ(of_f->front().command, u"restore"_s);
    // One more than asked for says that more came than a page.
    EXPECT_EQ(read_log_newer(t, {}, { u"2026-01-01 08:00:00"_s, 1 }, 3)->size(), 4u);
}

TEST_F(journal_pages, pages_of_the_bin_follow_its_order_also_within_one_second_and_one_name)
{
    // Latest deletion first, then by name, then by bin id: two deletions of A in one second stay two rows.
    db.exec(u"INSERT INTO sql_type_trash (trash_id, deleted_at, sql_id) VALUES ('t1', '2026-01-01 08:00:00', 'B'), "
            u"('t2', '2026-01-02 08:00:00', 'C'), ('t3', '2026-01-02 08:00:00', 'A'), ('t4', '2026-01-02 08:00:00', "
            u"'A'), ('t5', '2026-01-01 08:00:00', 'A'), ('t0', '2026-01-02 08:00:00', 'B')"_s);
    // Both design rows hang on t4. t3 is a deletion of the same entry A and must still count 0, so
    // the count has to go by bin id and not by name.
    db.exec(u"INSERT INTO sql_stru_trash (trash_id, sql_id, seq) VALUES ('t4', 'A', 1), ('t4', 'A.001', 2)"_s);
    // On January 2 come A (t3, t4), B (t0) and C (t2), then on January 1 A (t5) and B (t1).
    const QStringList order = { u"t3"_s, u"t4"_s, u"t0"_s, u"t2"_s, u"t5"_s, u"t1"_s };
    for (long rows : { 1L, 2L, 4L, -1L }) {
        SCOPED_TRACE(rows);
        QStringList read;
        std::optional<trash_key> after;
        for (int pages = 0; pages < 10; ++pages) {
            const auto page = read_trash_page(t, after, rows);
            ASSERT_TRUE(page) << page.error().toStdString();
            if (page->empty())
                break;
            for (const trash_row& r : *page) {
                read << r.trash_id;
                EXPECT_EQ(r.design_rows, r.trash_id == u"t4"_s ? 2 : 0);
            }
            after = key_of(page->back());
            // A negative size asks for the whole bin in one page, so there is no next page to
            // read.
            if (rows < 0)
                break;
        }
        EXPECT_EQ(read, order);
    }
    const auto ids = read_trash_ids(t);
    ASSERT_TRUE(ids);
    EXPECT_EQ(ids->size(), 6u);
}

} // namespace
} // namespace zr
