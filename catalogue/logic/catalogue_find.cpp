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

bool holds(const grid& g, const text_matcher& m, long r)
{
    return found_in_cell(g, m, r, col::sql_id) || found_in_cell(g, m, r, col::sql_user) ||
           found_in_cell(g, m, r, col::sql_branch) || found_in_cell(g, m, r, col::sql_no);
}

} // namespace

find_outcome find_entries(const grid& g, const QString& text, long most)
{
    find_outcome out;
    const text_matcher m(text);
    if (m.empty())
        return out;
    const long n = g.row_count();
    for (long r = 2; r <= n; ++r) {
        if (long(out.listed.size()) < most) {
            if (const unsigned fields = fields_holding(g, m, r)) {
                out.listed.push_back({ r, fields });
                ++out.total;
            }
        } else if (holds(g, m, r)) {
            ++out.total;
        }
    }
    return out;
}

} // namespace zr
