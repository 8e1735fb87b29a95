/*
 * Shows one folder's stored queries in a list, and defines a second sheet that has only a title,
 * size and icon. The constructor builds the label and list without touching the database. Opening
 * then takes the folder from the host, connects to the system database and fills the list; the
 * folder name is kept so that it can be read back by name.
 */
#include "app/w_sql_type.h"

#include "app/app_statements.h"
#include "host/connection_steps.h"
#include "host/db_action.h"
#include "host/host_components.h"
#include "platform/core/settings_keys.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/dw_control.h"

#include <QTableView>

using namespace Qt::StringLiterals;

namespace zr {

namespace {
const data_object& d_sql_type_entries()
{
    // Static because the list control is handed its address, which must stay valid after this
    // function returns.
    static const data_object o{ u"d_sql_type_entries"_s,
                                { { u"sql_id"_s, column_type::text, 100, u"查询名称"_s },
                                  { u"sql_qx"_s, column_type::text, 10, u"类别"_s },
                                  { u"sql_user"_s, column_type::text, 20, u"查询设计者"_s },
                                  { u"sql_date"_s, column_type::text, 20, u"设计时间"_s } },
                                app_sql::sql_type_entries_query,
                                { u"folder"_s },
                                {},
                                {},
                                {} };
    return o;
}
} // namespace

w_sql_type::w_sql_type(host_context& context)
  : host_window(u"w_sql_type"_s, context)
{
    set_title(u"决策查询"_s);
    set_design_geometry(0, 0, 2400, 1400);
    set_icon(u"Window!"_s);
    st_folder_ = add<st_control>(u"st_folder"_s);
    st_folder_->move(10, 10);
    st_folder_->resize(2000, 80);
    dw_1_ = add<dw_control>(u"dw_1"_s);
    dw_1_->move(0, 100);
    dw_1_->set_dataobject(&d_sql_type_entries());
}

void w_sql_type::on_open()
{
    folder_ = text_of(host().dg_maininformation);
    st_folder_->set_text(u"决策夹："_s + folder_);
    // The label is already set by now, so a failed connection leaves the folder named above an
    // unfilled list.
    db_action action(host(), system_database_section, u"没能与数据库联接上！"_s, db_action::wait_window_use::none);
    if (!action.connected())
        return;
    dw_1_->data().set_transaction(&action.sqlca());
    dw_1_->data().retrieve({ folder_ });
    // Names and dates are shown whole.
    dw_1_->table()->resizeColumnsToContents();
    finish_read(action);
}

void w_sql_type::on_resize()
{
    // The list takes the height below its own top: at y 100, a workspace 600 high gives 500, and
    // one 80 high gives 0 instead of -20.
    dw_1_->resize(workspace_width(), std::max(0, workspace_height() - dw_1_->y()));
}

QJsonValue w_sql_type::instance_var(const QString& name) const
{
    if (name == u"folder")
        return folder_;
    return library_window::instance_var(name);
}

w_sql_creat::w_sql_creat(host_context& context)
  : host_window(u"w_sql_creat"_s, context)
{
    set_title(u"决策查询设计"_s);
    set_design_geometry(0, 0, 2400, 1400);
    set_icon(u"Window!"_s);
}

} // namespace zr
