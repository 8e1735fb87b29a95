// Scenario verbs of the catalogue browser.
#include "catalogue/catalogue_action.h"
#include "catalogue/d_vorden_tool.h"
#include "catalogue/w_vorden_tool.h"
#include "host/scenario_verbs.h"
#include "platform/grid.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

w_vorden_tool& catalogue_window(scenario_host& d)
{
    return d.window_as<w_vorden_tool>(u"w_vorden_tool"_s);
}

QJsonValue cell(const grid& g, long row, int column)
{
    const QVariant v = g.item(row, column);
    return v.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(v.toString());
}

// `wf_type ID`: a rebuild as a command runs it, inside the wait window and a connection of its own.
void run_wf_type(scenario_host& d, const QStringList& a)
{
    w_vorden_tool& w = catalogue_window(d);
    catalogue_action action(w.host());
    if (!action.connected())
        return;
    const int result = w.wf_type(a.at(0));
    // As after a command's rebuild: the rebuild committed what it wrote, the rest was reading.
    (void)action.finish();
    d.print(QJsonObject{ { u"result"_s, result } });
}

// `catalogue-rows`: dw_1 in grid order as [sql_id, parenid, ordering key].
void print_catalogue_rows(scenario_host& d, const QStringList&)
{
    const grid& g = catalogue_window(d).catalogue_grid();
    QJsonArray rows;
    for (long r = 1; r <= g.row_count(); ++r)
        rows.append(QJsonArray{ cell(g, r, vorden_tool_col::sql_id),
                                cell(g, r, vorden_tool_col::parenid),
                                cell(g, r, vorden_tool_col::order_key) });
    d.print(QJsonObject{ { u"rows"_s, rows } });
}

const bool registered = [] {
    add_scenario_verb(u"wf_type"_s, 1, run_wf_type);
    add_scenario_verb(u"catalogue-rows"_s, 0, print_catalogue_rows);
    return true;
}();

} // namespace

} // namespace zr
