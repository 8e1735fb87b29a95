#include "catalogue/windows/w_vorden_tool_trash.h"

#include "catalogue/logic/catalogue_journal.h"
#include "catalogue/logic/catalogue_names.h"
#include "catalogue/windows/catalogue_action.h"
#include "host/host_components.h"
#include "platform/core/grid.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/dw_control.h"
#include "platform/ui/notice_title.h"
#include "platform/ui/services.h"

#include <QTableView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

const data_object& d_vorden_tool_trash()
{
    static const data_object o{ u"d_vorden_tool_trash"_s,
                                { { u"sql_id"_s, column_type::text, 100, u"名称"_s },
                                  { u"parenid"_s, column_type::text, 100, u"原上级目录"_s },
                                  { u"sql_qx"_s, column_type::text, 10, u"类别"_s },
                                  { u"deleted_by"_s, column_type::text, 20, u"删除人"_s },
                                  { u"deleted_at"_s, column_type::text, 19, u"删除时间"_s },
                                  { u"design_rows"_s, column_type::integer, 10, u"设计行数"_s } },
                                {},
                                {},
                                {},
                                {},
                                {} };
    return o;
}

const data_object& d_vorden_tool_log()
{
    static const data_object o{ u"d_vorden_tool_log"_s,
                                { { u"log_time"_s, column_type::text, 19, u"时间"_s },
                                  { u"user_code"_s, column_type::text, 20, u"用户"_s },
                                  { u"command"_s, column_type::text, 20, u"操作"_s },
                                  { u"entry"_s, column_type::text, 100, u"项目"_s },
                                  { u"old_value"_s, column_type::text, 255, u"原值"_s },
                                  { u"new_value"_s, column_type::text, 255, u"新值"_s } },
                                {},
                                {},
                                {},
                                {},
                                {} };
    return o;
}

void fill(grid& g, const std::vector<QVariantList>& rows)
{
    g.reset();
    for (const QVariantList& values : rows) {
        const long r = g.insert_row();
        for (int c = 0; c < int(values.size()); ++c)
            g.set_item(r, c + 1, values[c]);
    }
}

} // namespace

w_vorden_tool_trash::w_vorden_tool_trash(host_context& context)
  : host_window(u"w_vorden_tool_trash"_s, context)
{
    set_title(u"回收站"_s);
    set_design_geometry(0, 0, 2400, 1600);
    set_icon(u"Window!"_s);
    dw_1_ = add<dw_control>(u"dw_1"_s);
    dw_1_->move(0, 0);
    dw_1_->resize(2400, 640);
    dw_1_->set_dataobject(&d_vorden_tool_trash());
    dw_1_->on_clicked = [this](long row) { chosen_ = row; };
    cb_1_ = add<cb_control>(u"cb_1"_s, u"还原(&R)"_s);
    cb_1_->move(10, 660);
    cb_1_->resize(400, 90);
    cb_1_->on_clicked = [this] { restore(chosen_); };
    cb_2_ = add<cb_control>(u"cb_2"_s, u"清空(&E)"_s);
    cb_2_->move(430, 660);
    cb_2_->resize(400, 90);
    cb_2_->on_clicked = [this] { empty(); };
    sle_1_ = add<sle_control>(u"sle_1"_s);
    sle_1_->move(1000, 660);
    sle_1_->resize(900, 90);
    cb_3_ = add<cb_control>(u"cb_3"_s, u"筛选(&L)"_s);
    cb_3_->move(1920, 660);
    cb_3_->resize(400, 90);
    cb_3_->on_clicked = [this] { reload(); };
    dw_2_ = add<dw_control>(u"dw_2"_s);
    dw_2_->move(0, 770);
    dw_2_->resize(2400, 830);
    dw_2_->set_dataobject(&d_vorden_tool_log());
}

void w_vorden_tool_trash::on_open()
{
    host().host().centerwindowx(*this);
    cb_2_->button()->setEnabled(is_administrator(text_of(host().dg_right1)));
    reload();
}

void w_vorden_tool_trash::on_resize()
{
    dw_1_->resize(workspace_width(), dw_1_->height());
    dw_2_->resize(workspace_width(), std::max(0, workspace_height() - dw_2_->y()));
}

void w_vorden_tool_trash::reload()
{
    catalogue_action action(host());
    if (!action.connected())
        return;
    const auto bin = read_trash(action.sqlca());
    const auto log = read_log(action.sqlca(), QDateTime(), sle_1_->text().trimmed());
    (void)action.rollback();
    (void)action.finish();
    if (!bin || !log) {
        app_messages().show(notice_title(), bin ? log.error() : bin.error());
        return;
    }
    std::vector<QVariantList> rows;
    trash_ids_.clear();
    for (const trash_row& r : *bin) {
        rows.push_back({ r.entry, r.parent, r.kind, r.deleted_by, r.deleted_at, r.design_rows });
        trash_ids_.push_back(r.trash_id);
    }
    fill(dw_1_->data(), rows);
    rows.clear();
    for (const log_row& r : *log)
        rows.push_back({ r.time, r.user, r.command, r.entry, r.before, r.after });
    fill(dw_2_->data(), rows);
    chosen_ = std::min(std::max(chosen_, 1L), std::max(dw_1_->data().row_count(), 1L));
    dw_1_->table()->resizeColumnsToContents();
    dw_2_->table()->resizeColumnsToContents();
}

void w_vorden_tool_trash::restore(long r)
{
    if (r < 1 || r > long(trash_ids_.size()))
        return;
    const QString id = trash_ids_[size_t(r - 1)];
    restore_outcome o;
    {
        catalogue_action action(host());
        if (!action.connected())
            return;
        o = restore_from_trash(action.sqlca(), id, text_of(host().cadre_code));
        (void)action.finish();
    }
    if (o.end == restore_end::failed)
        show_not_changed(o.error);
    else if (o.end != restore_end::done)
        app_messages().show(notice_title(), restore_refusal_text(o.end));
    reload();
}

void w_vorden_tool_trash::empty()
{
    // The button is an administrator's; the check stands for a window opened before the rights changed.
    if (!is_administrator(text_of(host().dg_right1)))
        return;
    status emptied = ok_status();
    {
        catalogue_action action(host());
        if (!action.connected())
            return;
        emptied = empty_trash(action.sqlca());
        (void)action.finish();
    }
    if (!emptied)
        show_not_changed(emptied.error());
    reload();
}

} // namespace zr
