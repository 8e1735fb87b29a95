#include "catalogue/windows/w_vorden_tool_find.h"

#include "catalogue/logic/catalogue_find.h"
#include "catalogue/logic/d_vorden_tool.h"
#include "catalogue/windows/w_vorden_tool.h"
#include "host/connection_steps.h"
#include "host/db_action.h"
#include "host/window_manager.h"
#include "platform/core/grid.h"
#include "platform/core/settings_keys.h"
#include "platform/core/text_matcher.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/dw_control.h"
#include "platform/ui/services.h"
#include "platform/ui/tree_control.h"

#include <QTableView>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// How many parts of a big SQLite catalogue's descriptions are read at once.
constexpr int description_parts = 4;

// The header of the names in the list, and what a match on a name says.
const QString name_text = u"名称"_s;

const data_object& d_vorden_tool_find()
{
    // Static, so that the address given to set_dataobject stays valid after this returns. find()
    // writes the columns by number, so their order here must match it.
    static const data_object o{ u"d_vorden_tool_find"_s,
                                { { u"sql_id"_s, column_type::text, 100, name_text },
                                  { u"path"_s, column_type::text, 255, u"所在目录"_s },
                                  { u"matched"_s, column_type::text, 20, u"匹配"_s } },
                                {},
                                {},
                                {},
                                {},
                                {} };
    return o;
}

// The folder path of the catalogue grid's row r as the tree shows it: the labels of its item's ancestors from the
// root item down, "/" between them. Rows whose parents loop or are missing hang where the rebuild put them.
QString folder_path(const w_vorden_tool& w, long r)
{
    const tree_control& t = w.tree();
    const long item = w.catalogue_grid().item(r, vorden_tool_col::item_handle).toLongLong();
    QStringList labels;
    // The walk goes upwards, hence prepend: an entry in folder B, inside A under root R, yields
    // "R/A/B". It starts at the parent, so the entry's own label is left out, and a row without an
    // item gives an empty path.
    for (long h = item != 0 ? t.parent_item(item) : 0; h != 0; h = t.parent_item(h))
        labels.prepend(t.label(h));
    return labels.join(u'/');
}

QString matched_fields(unsigned fields)
{
    // The fields are bits that may be combined: name and description together give "名称、说明".
    QStringList names;
    if (fields & find_field::name)
        names << name_text;
    if (fields & find_field::designer)
        names << u"设计者"_s;
    if (fields & find_field::description)
        names << u"说明"_s;
    return names.join(u"、"_s);
}

} // namespace

w_vorden_tool_find::w_vorden_tool_find(host_context& context, const w_vorden_tool& catalogue)
  : host_window(u"w_vorden_tool_find"_s, context)
  , catalogue_(catalogue)
{
    set_title(u"查找"_s);
    // Wide enough for a name, a path two folders deep and what matched side by side, without scrolling.
    set_design_geometry(0, 0, 2660, 1200);
    sle_1_ = add<sle_control>(u"sle_1"_s);
    sle_1_->move(20, 20);
    sle_1_->resize(2160, 90);
    cb_1_ = add<cb_control>(u"cb_1"_s, u"查找(&F)"_s);
    cb_1_->move(2220, 20);
    cb_1_->resize(400, 90);
    cb_1_->on_clicked = [this] { (void)find(sle_1_->text()); };
    dw_1_ = add<dw_control>(u"dw_1"_s);
    dw_1_->move(20, 130);
    dw_1_->resize(2600, 900);
    dw_1_->set_dataobject(&d_vorden_tool_find());
    dw_1_->on_dclicked = [this](long row) { choose(row); };
    // Where the list would be.
    st_1_ = add<st_control>(u"st_1"_s);
    st_1_->move(20, 130);
    st_1_->resize(2600, 900);
    st_1_->set_text(u"没有找到"_s);
    st_1_->label()->setAlignment(Qt::AlignCenter);
    st_1_->set_visible(false);
    st_2_ = add<st_control>(u"st_2"_s);
    st_2_->move(20, 1060);
    st_2_->resize(1720, 90);
    st_2_->set_visible(false);
    cb_2_ = add<cb_control>(u"cb_2"_s, u"定位(&G)"_s);
    cb_2_->move(1760, 1060);
    cb_2_->resize(400, 90);
    cb_2_->on_clicked = [this] {
        // The view counts rows from 0 and the grid from 1. With no current cell the first match is
        // taken, and on an empty list choose() turns row 1 down.
        const QModelIndex current = dw_1_->table()->currentIndex();
        choose(current.isValid() ? long(current.row()) + 1 : 1);
    };
    cb_3_ = add<cb_control>(u"cb_3"_s, u"放弃(&A)"_s);
    cb_3_->move(2220, 1060);
    cb_3_->resize(400, 90);
    cb_3_->on_clicked = [this] { close_with_result(std::nullopt); };
}

void w_vorden_tool_find::on_open()
{
    sle_1_->edit()->setFocus();
}

QJsonObject w_vorden_tool_find::state_to_keep() const
{
    return QJsonObject{ { u"text"_s, sle_1_->text() } };
}

void w_vorden_tool_find::restore_kept_state(const QJsonObject& state)
{
    // The last text, selected, so that typing a new one replaces it.
    sle_1_->set_text(state.value(u"text"_s).toString());
    sle_1_->edit()->selectAll();
}

find_outcome w_vorden_tool_find::find_with_descriptions(const QString& text)
{
    const grid& g = catalogue_.catalogue_grid();
    const auto row_of = [this](const QString& name) { return catalogue_.row_of(name); };
    host_context& h = host();
    if (text_matcher(text).empty())
        return {};
    // The descriptions are read from the table in one pass; inside an action its connection reads.
    if (h.sqlca.is_connected())
        return find_entries(g, text, most_listed, descriptions_on(h.sqlca), row_of);
    db_action action(h, system_database_section, u"没能与数据库联接上！"_s, db_action::wait_window_use::none);
    if (!action.connected())
        return {};
    // Over a connection of its own nothing is written meanwhile: a big SQLite table is read in parts at once.
    find_outcome found = find_entries(g, text, most_listed, descriptions_on(h.sqlca, description_parts), row_of);
    finish_read(action);
    return found;
}

long w_vorden_tool_find::find(const QString& text)
{
    const grid& g = catalogue_.catalogue_grid();
    const find_outcome found = find_with_descriptions(text);
    if (!found.error.isNull())
        app_messages().show(failure_title(found.error), u"没能读出查询说明，查找没有完成！"_s);
    grid& out = dw_1_->data();
    {
        const grid::reset_scope listing(out);
        out.reset();
        // The paths of the listed matches only: a walk up the tree for each.
        for (const find_hit& hit : found.listed) {
            const long row = out.insert_row();
            out.set_item(row, 1, g.text(hit.row, vorden_tool_col::sql_id));
            out.set_item(row, 2, folder_path(catalogue_, hit.row));
            out.set_item(row, 3, matched_fields(hit.fields));
        }
    }
    show_note(found.total, long(found.listed.size()));
    dw_1_->table()->resizeColumnsToContents();
    return found.total;
}

void w_vorden_tool_find::show_note(long total, long listed)
{
    // The list and st_1_ occupy the same rectangle, so exactly one of them is shown. With 1200
    // matches and 1000 listed, st_2_ reports the other 200.
    st_1_->set_visible(total == 0);
    dw_1_->set_visible(total != 0);
    st_2_->set_text(u"还有 %1 项未列出"_s.arg(total - listed));
    st_2_->set_visible(total > listed);
}

QString w_vorden_tool_find::note() const
{
    if (st_1_->visible())
        return st_1_->text();
    if (st_2_->visible())
        return st_2_->text();
    return {};
}

const grid& w_vorden_tool_find::matches() const
{
    return dw_1_->data();
}

void w_vorden_tool_find::choose(long row)
{
    const grid& g = dw_1_->data();
    if (row < 1 || row > g.row_count())
        return;
    close_with_result(g.text(row, u"sql_id"_s));
}

void find_in_catalogue(w_vorden_tool& catalogue)
{
    host_context& h = catalogue.host();
    // An empty result means the dialog was left without a choice, and the tree then keeps its
    // current entry.
    const std::optional<QString> chosen =
      h.windows->open_response(std::make_unique<w_vorden_tool_find>(h, catalogue), QString());
    if (chosen)
        (void)catalogue.select_entry(*chosen);
}

} // namespace zr
