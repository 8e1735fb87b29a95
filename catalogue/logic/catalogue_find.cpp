/*
 * Searches the catalogue in two stages: the grid's own cells first, then the descriptions through
 * a pass handed in as a function. find_entries gives that pass a test and a receiver of names;
 * descriptions_on builds one that reads by name in batches, by rowid ranges at once, or as a
 * single stream. Names that come back are turned into grid rows and set the same marks as the
 * cells did, so an entry matching in several places counts once.
 */
#include "catalogue/logic/catalogue_find.h"

#include "catalogue/logic/catalogue_statements.h"
#include "catalogue/logic/d_vorden_tool.h"
#include "platform/core/grid.h"
#include "platform/core/sqlite_parts.h"
#include "platform/core/text_matcher.h"
#include "platform/core/transaction.h"

namespace zr {

namespace col = vorden_tool_col;

namespace {

bool found_in_cell(const grid& g, const text_matcher& m, long r, int column)
{
    // The raw bytes are tried first; when the grid gives none, a null cell counts as not found and
    // any other is searched as text.
    QByteArrayView bytes;
    if (g.utf8(r, column, &bytes))
        return m.found_in(bytes);
    return !g.item(r, column).isNull() && m.found_in(g.text(r, column));
}

// Matches the row's cells again, since the column search keeps only whether a row was found. The
// description flag is added by the caller, as the grid has no such column.
unsigned fields_holding(const grid& g, const text_matcher& m, long r)
{
    unsigned fields = 0;
    if (found_in_cell(g, m, r, col::sql_id))
        fields |= find_field::name;
    if (found_in_cell(g, m, r, col::sql_user) || found_in_cell(g, m, r, col::sql_branch))
        fields |= find_field::designer;
    return fields;
}

// A driver's cells come as UTF-8 too.
QByteArrayView text_of(const raw_cell& c)
{
    return c.type == raw_cell::kind::text || c.type == raw_cell::kind::bytes ? QByteArrayView(c.data, c.size)
                                                                             : QByteArrayView();
}

} // namespace

// The returned function holds t by reference, so the transaction must outlive it.
description_pass descriptions_on(transaction& t, int parts, long long least_per_part)
{
    return [&t, parts, least_per_part](
             const description_test& holds, const found_name& found, const QStringList* names) -> status {
        using c = catalogue_sql::described_col;
        const dialect d = t.sql_dialect();
        const auto each_row = [&](const raw_cell* cells) {
            if (holds(text_of(cells[int(c::description)])))
                found(text_of(cells[int(c::name)]));
        };
        // An empty list reads nothing and succeeds. Batches run one after another, so names from
        // earlier ones have already been handed over if a later one fails.
        if (names) {
            for (qsizetype from = 0; from < names->size(); from += catalogue_sql::most_names_a_statement) {
                const bound_sql some =
                  catalogue_sql::descriptions_of(d, names->mid(from, catalogue_sql::most_names_a_statement));
                if (const result<long> read = t.read_cells(some.sql, some.values, 2, each_row); !read)
                    return fail(read.error());
            }
            return ok_status();
        }
        // The ranges are read on connections of their own, which need a database file to open: an
        // in-memory database exists only for the connection that made it.
        if (parts > 1 && t.params.effective_driver() == u"QSQLITE" && !t.params.database.isEmpty() &&
            t.params.database != u":memory:") {
            const auto bounds = select_row(t, catalogue_sql::catalogue_rowid_bounds(d));
            if (!bounds)
                return fail(bounds.error());
            using b = catalogue_sql::rowid_bounds_col;
            const long long least = bounds.value() ? value_at(*bounds.value(), b::least).toLongLong() : 0;
            const long long greatest = bounds.value() ? value_at(*bounds.value(), b::greatest).toLongLong() : 0;
            // Measures the span of rowids, gaps included, not the number of rows.
            if (greatest - least + 1 >= parts * least_per_part) {
                // Rounded up so that the ranges never outnumber the parts. Rowids 1 to 200001 in 4
                // parts give a step of 50001: three full ranges, then 150004 to 200001, where the
                // minimum cuts off the end.
                const long long step = (greatest - least) / parts + 1;
                std::vector<std::pair<long long, long long>> ranges;
                for (long long from = least; from <= greatest; from += step)
                    ranges.emplace_back(from, std::min(greatest, from + step - 1));
                // Each part keeps the names it found; they are handed over in the parts' order.
                std::vector<std::vector<QByteArray>> names(ranges.size());
                const result<long> read =
                  read_sqlite_parts(t.params.database,
                                    catalogue_sql::descriptions_between(d),
                                    ranges,
                                    2,
                                    int(t.params.lock_timeout_ms), // as the connection's own statements wait
                                    [&](int part, const raw_cell* cells) {
                                        // Each part writes only to its own list, so the parts need
                                        // no lock between them. The name is copied because it is
                                        // used after the cells are gone.
                                        if (holds(text_of(cells[int(c::description)])))
                                            names[size_t(part)].push_back(text_of(cells[int(c::name)]).toByteArray());
                                    });
                if (!read)
                    return fail(read.error());
                for (const std::vector<QByteArray>& of_part : names)
                    for (const QByteArray& name : of_part)
                        found(name);
                return ok_status();
            }
        }
        const result<long> read = t.stream_cells(catalogue_sql::descriptions(d).sql, 2, each_row);
        return read ? ok_status() : fail(read.error());
    };
}

find_outcome find_entries(const grid& g,
                          const QString& text,
                          long most,
                          const description_pass& descriptions,
                          const std::function<long(const QString& name)>& row_of)
{
    find_outcome out;
    const text_matcher m(text);
    if (m.empty())
        return out;
    // The columns are read where their cells lie, one after the other, not in the tree's order; a row once found is
    // not searched again.
    const size_t rows = size_t(g.row_count()) + 1;
    // Indexed by the grid's row numbers, which start at 1, so slot 0 stays unused.
    std::vector<bool> found(rows, false), described(rows, false);
    for (const int column : { col::sql_id, col::sql_user, col::sql_branch })
        g.each_utf8(column, [&](long r, QByteArrayView bytes) {
            if (r > 1 && !found[size_t(r)] && m.found_in(bytes))
                found[size_t(r)] = true;
        });
    for (size_t r = 2; r < rows; ++r)
        out.total += found[r] ? 1 : 0;
    // Only the names of the descriptions that hold the text are looked up. When every row is found already, the
    // descriptions add nothing but what matched, which is told for the listed rows only: theirs alone are read.
    QStringList listed_names;
    // Slot 0 and the root row are taken off: a grid of 5 rows has 6 slots and 4 rows to find.
    const bool all_found = out.total == long(rows) - 2;
    for (long r = 2; all_found && r < long(rows) && listed_names.size() < most; ++r)
        listed_names << g.text(r, col::sql_id);
    // The test may run on several threads and only reads m; the marks are set in the receiver, on
    // the caller's thread, since neighbouring elements of a vector<bool> share memory.
    const status read =
      descriptions([&m](QByteArrayView description) { return !description.isEmpty() && m.found_in(description); },
                   [&](QByteArrayView name) {
                       const long r = row_of(QString::fromUtf8(name));
                       // Drops names the grid does not hold (row 0) and the root row, and keeps
                       // the index inside the marks.
                       if (r > 1 && size_t(r) < rows)
                           found[size_t(r)] = described[size_t(r)] = true;
                   },
                   all_found ? &listed_names : nullptr);
    // Hits already found in the cells are dropped too, so a failed search never passes for a
    // complete one.
    if (!read) {
        out.error = read.error();
        out.total = 0;
        return out;
    }
    // Counted afresh, because the descriptions may have marked further rows; adding to the first
    // count would count the earlier hits twice.
    out.total = 0;
    for (size_t r = 2; r < rows; ++r)
        out.total += found[r] ? 1 : 0;
    // What matched is told only for the rows listed.
    for (long r = 2; r < long(rows) && long(out.listed.size()) < most; ++r)
        if (found[size_t(r)])
            out.listed.push_back(
              { r, fields_holding(g, m, r) | (described[size_t(r)] ? find_field::description : 0u) });
    return out;
}

} // namespace zr
