// Scenario verbs of the catalogue browser.
#include "catalogue/logic/d_vorden_tool.h"
#include "catalogue/scenario/register_catalogue_verbs.h"
#include "catalogue/windows/catalogue_action.h"
#include "catalogue/windows/w_vorden_tool.h"
#include "catalogue/windows/w_vorden_tool_create_dir.h"
#include "catalogue/windows/w_vorden_tool_create_m.h"
#include "host/scenario_verbs.h"
#include "platform/core/grid.h"
#include "platform/ui/control_base.h"

#include <QJsonArray>

#include <memory>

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

// `rebuild-keeping [ID]`: the rebuild of a command or of a refresh from outside the window, keeping the open folders,
// with ID (none: the entry that is current) made current; prints {"result": 1}.
void run_rebuild_keeping(scenario_host& d, const QStringList& a)
{
    w_vorden_tool& w = catalogue_window(d);
    catalogue_action action(w.host());
    if (!action.connected())
        return;
    const int result = w.rebuild_keeping_state(a.isEmpty() ? QString() : a.at(0));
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

// `creation-dialog CLASS`: a creation dialog as made, before it opens: its title, design geometry and controls in
// creation order, each with its kind, geometry, tab order and visibility.
void print_creation_dialog(scenario_host& d, const QStringList& a)
{
    std::unique_ptr<creation_dialog> dialog;
    if (a.at(0) == u"w_vorden_tool_create_dir"_s)
        dialog = std::make_unique<w_vorden_tool_create_dir>(d.context());
    else if (a.at(0) == u"w_vorden_tool_create_m"_s)
        dialog = std::make_unique<w_vorden_tool_create_m>(d.context());
    else
        d.fail(u"%1 is not a creation dialog"_s.arg(a.at(0)));
    const QRect g = dialog->design_geometry();
    QJsonArray controls;
    for (const control* c : dialog->controls())
        controls.append(QJsonObject{ { u"name"_s, c->name() },
                                     { u"kind"_s, c->kind() },
                                     { u"geometry"_s, QJsonArray{ c->x(), c->y(), c->width(), c->height() } },
                                     { u"tab_order"_s, c->tab_order() },
                                     { u"visible"_s, c->visible() } });
    d.print(QJsonObject{ { u"title"_s, dialog->title() },
                         { u"geometry"_s, QJsonArray{ g.x(), g.y(), g.width(), g.height() } },
                         { u"controls"_s, controls } });
}

} // namespace

void add_catalogue_verbs(scenario_verb_registry& verbs)
{
    verbs.add(u"wf_type"_s, 1, run_wf_type);
    verbs.add(u"rebuild-keeping"_s, 0, run_rebuild_keeping);
    verbs.add(u"catalogue-rows"_s, 0, print_catalogue_rows);
    verbs.add(u"creation-dialog"_s, 1, print_creation_dialog);
}

} // namespace zr
