#include "app/w_sql_type.h"

#include "host/connection_steps.h"
#include "host/host_components.h"
#include "platform/controls.h"
#include "platform/dw_control.h"

namespace zr {

namespace {
const data_object& d_sql_type_entries()
{
    static const data_object o{
        QStringLiteral("d_sql_type_entries"),
        { { QStringLiteral("sql_id"), column_type::text, 100, QString::fromUtf8("查询名称") },
          { QStringLiteral("sql_qx"), column_type::text, 10, QString::fromUtf8("类别") },
          { QStringLiteral("sql_user"), column_type::text, 20, QString::fromUtf8("查询设计者") },
          { QStringLiteral("sql_date"), column_type::text, 20, QString::fromUtf8("设计时间") } },
        same_query(QStringLiteral("select sql_id, sql_qx, sql_user, sql_date from sql_type where parenid = :folder "
                                  "order by sql_id")),
        { QStringLiteral("folder") },
        {},
        {},
        {}
    };
    return o;
}
} // namespace

w_sql_type::w_sql_type(host_context& context)
  : host_window(QStringLiteral("w_sql_type"), context)
{
    set_title(QString::fromUtf8("决策查询"));
    set_design_geometry(0, 0, 2400, 1400);
    st_folder_ = add<st_control>(QStringLiteral("st_folder"));
    st_folder_->move(10, 10);
    st_folder_->resize(2000, 80);
    dw_1_ = add<dw_control>(QStringLiteral("dw_1"));
    dw_1_->move(0, 100);
    dw_1_->set_dataobject(&d_sql_type_entries());
}

void w_sql_type::on_open()
{
    folder_ = text_of(host().dg_maininformation);
    st_folder_->set_text(QString::fromUtf8("决策夹：") + folder_);
    if (!connect_sqlca(host(), QStringLiteral("TThisdata"), QString::fromUtf8("没能与数据库联接上！"), false))
        return;
    dw_1_->data().set_transaction(&host().sqlca);
    dw_1_->data().retrieve({ folder_ });
    (void)host().sqlca.disconnect();
}

void w_sql_type::on_resize()
{
    dw_1_->resize(workspace_width(), std::max(0, workspace_height() - dw_1_->y()));
}

QJsonValue w_sql_type::instance_var(const QString& name) const
{
    if (name == u"folder")
        return folder_;
    return library_window::instance_var(name);
}

w_sql_creat::w_sql_creat(host_context& context)
  : host_window(QStringLiteral("w_sql_creat"), context)
{
    set_title(QString::fromUtf8("决策查询设计"));
    set_design_geometry(0, 0, 2400, 1400);
}

} // namespace zr
