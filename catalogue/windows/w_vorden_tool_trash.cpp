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
#include <optional>
#include <utility>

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
    dw_1_->on_clicked = [this](long row) { choose(row); };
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

bool w_vorden_tool_trash::reload()
{
    catalogue_action action(host());
    if (!action.connected())
        return false;
    auto bin = read_trash(action.sqlca());
    const auto log = read_log(action.sqlca(), QDateTime(), sle_1_->text().trimmed());
    (void)action.rollback();
    (void)action.finish();
    if (!bin || !log) {
        app_messages().show(notice_title(), bin ? log.error() : bin.error());
        return false;
    }
    rows_ = std::move(bin.value());
    std::vector<QVariantList> rows;
    for (const trash_row& r : rows_)
        rows.push_back({ r.entry, r.parent, r.kind, r.deleted_by, r.deleted_at, r.design_rows });
    fill(dw_1_->data(), rows);
    rows.clear();
    for (const log_row& r : *log)
        rows.push_back({ r.time, r.user, r.command, r.entry, r.before, r.after });
    fill(dw_2_->data(), rows);
    choose(std::min(std::max(chosen_, 1L), std::max(dw_1_->data().row_count(), 1L)));
    dw_1_->table()->resizeColumnsToContents();
    dw_2_->table()->resizeColumnsToContents();
    return true;
}

void w_vorden_tool_trash::choose(long r)
{
    chosen_ = r;
    enable_restore();
}

void w_vorden_tool_trash::enable_restore()
{
    const bool row = chosen_ >= 1 && chosen_ <= long(rows_.size());
    cb_1_->button()->setEnabled(
      row && may_restore(rows_[size_t(chosen_ - 1)].designer, text_of(host().cadre_code), text_of(host().dg_right1)));
}

void w_vorden_tool_trash::restore(long r)
{
    if (r < 1 || r > long(rows_.size()))
        return;
    const QString id = rows_[size_t(r - 1)].trash_id;
    host_components& components = host().host();
    const tree_sort_fn host_tree_sort = [&components](grid& worker) {
        return components.f_tree_sort(worker, u"sql_id"_s, u"parenid"_s, u"sql_nono"_s);
    };
    restore_outcome o;
    {
        catalogue_action action(host());
        if (!action.connected())
            return;
        // The rights are decided again under the lock, on the bin row as it is then: the button only follows them.
        o = restore_from_trash(
          action.sqlca(), id, { text_of(host().cadre_code), text_of(host().dg_right1) }, worker_, host_tree_sort);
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
    // The question counts the bin as it is now, and only what it counted is destroyed.
    if (!reload() || rows_.empty())
        return;
    const qsizetype asked = qsizetype(rows_.size());
    if (!app_messages().confirm(notice_title(), u"回收站里的 %1 项将被永久删除，不能恢复。确定要清空吗？"_s.arg(asked)))
        return;
    std::vector<QString> ids;
    for (const trash_row& r : rows_)
        ids.push_back(r.trash_id);
    std::optional<zr::result<long long>> emptied;
    {
        catalogue_action action(host());
        if (!action.connected())
            return;
        emptied.emplace(empty_trash(action.sqlca(), ids, text_of(host().cadre_code)));
        (void)action.finish();
    }
    if (!*emptied)
        show_not_changed(emptied->error());
    else if (**emptied < asked)
        app_messages().show(
          notice_title(),
          u"有 %1 项在此期间已被别人还原或清除，永久删除的是其余的 %2 项。"_s.arg(asked - **emptied).arg(**emptied));
    reload();
}

} // namespace zr
