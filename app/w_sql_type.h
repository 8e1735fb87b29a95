#pragma once

#include "host/host_window.h"

namespace zr {

class dw_control;
class st_control;

// The host's query window: the folder named by dg_maininformation and the entries below it.
class w_sql_type final : public host_window
{
    Q_OBJECT

public:
    explicit w_sql_type(host_context& context);
    void on_open() override;
    void on_resize() override;
    QJsonValue instance_var(const QString& name) const override;

private:
    st_control* st_folder_ = nullptr;
    dw_control* dw_1_ = nullptr;
    QString folder_;
};

// The host's query designer sheet; the navigator only closes it.
class w_sql_creat final : public host_window
{
    Q_OBJECT

public:
    explicit w_sql_creat(host_context& context);
};

} // namespace zr
