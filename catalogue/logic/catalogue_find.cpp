#include "catalogue/logic/catalogue_find.h"

#include "catalogue/logic/d_vorden_tool.h"
#include "platform/core/grid.h"
#include "platform/core/text_matcher.h"

namespace zr {

namespace col = vorden_tool_col;

namespace {

bool found_in_cell(const grid& g, const text_matcher& m, long r, int column)
{
    QByteArrayView bytes;
    if (g.utf8(r, column, &bytes))
        return m.found_in(bytes);
    return !g.item(r, column).isNull() && m.found_in(g.text(r, column));
}

unsigned fields_holding(const grid& g, const text_matcher& m, long r)
{
    unsigned fields = 0;
    if (found_in_cell(g, m, r, col::sql_id))
        fields |= find_field::name;
    if (found_in_cell(g, m, r, col::sql_user) || found_in_cell(g, m, r, col::sql_branch))
        fields |= find_field::designer;
    if (found_in_cell(g, m, r, col::sql_no))
        fields |= find_field::description;
    return fields;
}

} // namespace

find_outcome find_entries(const grid& g, const QString& text, long most)
{
    find_outcome out;
    const text_matcher m(text);
    if (m.empty())
        return out;
    // The columns are read where their cells lie, one after the other, not in the tree's order; a row once found is
    // not searched again.
    std::vector<bool> found(size_t(g.row_count()) + 1, false);
    for (const int column : { col::sql_id, col::sql_user, col::sql_branch, col::sql_no })
        g.each_utf8(column, [&](long r, QByteArrayView bytes) {
            if (r > 1 && !found[size_t(r)] && m.found_in(bytes)) {
                found[size_t(r)] = true;
                ++out.total;
            }
        });
    // What matched is told only for the rows listed.
    for (long r = 2; r < long(found.size()) && long(out.listed.size()) < most; ++r)
        if (found[size_t(r)])
            out.listed.push_back({ r, fields_holding(g, m, r) });
    return out;
}

} // namespace zr
