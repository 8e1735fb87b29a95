#include "catalogue/windows/w_vorden_tool_find.h"

#include "catalogue/logic/catalogue_keys.h"
#include "catalogue/logic/catalogue_names.h"
#include "catalogue/logic/catalogue_tree.h"
#include "catalogue/logic/d_vorden_tool.h"
#include "catalogue/windows/w_vorden_tool.h"
#include "host/window_manager.h"
#include "platform/core/grid.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/dw_control.h"

#include <QTableView>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

const data_object& d_vorden_tool_find()
{
    static const data_object o{ u"d_vorden_tool_find"_s,
                                { { u"sql_id"_s, column_type::text, 100, u"名称"_s },
                                  { u"path"_s, column_type::text, 255, u"所在目录"_s } },
                                {},
                                {},
                                {},
                                {},
                                {} };
    return o;
}

// The folder path of dw_1's row r: its ancestors' names from the top, "/" between them; the root shows as the
// organisation name.
QString folder_path(const w_vorden_tool& w, long r)
{
    const grid& g = w.catalogue_grid();
    const ancestor_walk walk = w.catalogue().ancestors(g.text(r, u"parenid"_s));
    QStringList names;
    if (walk.end == walk_end::root)
        names << text_of(w.host().system_name);
    for (auto p = walk.rows.rbegin(); p != walk.rows.rend(); ++p)
        names << g.text(*p, u"sql_id"_s);
    return names.join(u'/');
}

} // namespace

w_vorden_tool_find::w_vorden_tool_find(host_context& context, const w_vorden_tool& catalogue)
  : host_window(u"w_vorden_tool_find"_s, context)
  , catalogue_(catalogue)
{
    set_title(u"查找"_s);
    set_design_geometry(0, 0, 1800, 1200);
    sle_1_ = add<sle_control>(u"sle_1"_s);
    sle_1_->move(20, 20);
    sle_1_->resize(1300, 90);
    cb_1_ = add<cb_control>(u"cb_1"_s, u"查找(&F)"_s);
    cb_1_->move(1360, 20);
    cb_1_->resize(400, 90);
    cb_1_->on_clicked = [this] { (void)find(sle_1_->text()); };
    dw_1_ = add<dw_control>(u"dw_1"_s);
    dw_1_->move(20, 130);
    dw_1_->resize(1740, 900);
    dw_1_->set_dataobject(&d_vorden_tool_find());
    dw_1_->on_dclicked = [this](long row) { choose(row); };
    cb_2_ = add<cb_control>(u"cb_2"_s, u"定位(&G)"_s);
    cb_2_->move(900, 1060);
    cb_2_->resize(400, 90);
    cb_2_->on_clicked = [this] {
        const QModelIndex current = dw_1_->table()->currentIndex();
        choose(current.isValid() ? long(current.row()) + 1 : 1);
    };
    cb_3_ = add<cb_control>(u"cb_3"_s, u"放弃(&A)"_s);
    cb_3_->move(1360, 1060);
    cb_3_->resize(400, 90);
    cb_3_->on_clicked = [this] { close_with_result(std::nullopt); };
}

void w_vorden_tool_find::on_open()
{
    sle_1_->edit()->setFocus();
}

long w_vorden_tool_find::find(const QString& text)
{
    grid& out = dw_1_->data();
    out.reset();
    const grid& g = catalogue_.catalogue_grid();
    for (long r = 1; r <= g.row_count(); ++r) {
        const QString name = g.text(r, u"sql_id"_s);
        // Only what the tree shows: entries below the root, not the reserved system folder.
        if (name == root_sql_id() || !catalogue_.shows_entry(name))
            continue;
        if (!entry_matches(text,
                           { name, g.text(r, u"sql_user"_s), g.text(r, u"sql_branch"_s), g.text(r, u"sql_no"_s) }))
            continue;
        const long row = out.insert_row();
        out.set_item(row, u"sql_id"_s, name);
        out.set_item(row, u"path"_s, folder_path(catalogue_, r));
    }
    dw_1_->table()->resizeColumnsToContents();
    return out.row_count();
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
    const std::optional<QString> chosen =
      h.windows->open_response(std::make_unique<w_vorden_tool_find>(h, catalogue), QString());
    if (chosen)
        (void)catalogue.select_entry(*chosen);
}

} // namespace zr
