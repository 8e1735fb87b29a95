#pragma once

#include "app/host_ui.h"
#include "host/host_components.h"
#include "host/host_context.h"

namespace zr {

// The host application's own components, as the library relies on them.
class stand_in_host final : public host_components
{
public:
    // values: the host values the components read (the settings file, the signed-in user, the window manager).
    stand_in_host(host_ui& ui, host_context& values)
      : ui_(ui)
      , values_(values)
    {
    }

    int f_main_getdatabase(const std::optional<QString>& inifile, const QString& section) override;
    void centerwindowx(library_window& window) override;
    void centerwindow(library_window& dialog) override;
    int f_right_pd(const QString& user_code, const QString& designer_key, const QString& rights) override;
    long f_tree_sort(grid& g,
                     const QString& id_column,
                     const QString& parent_column,
                     const QString& order_column) override;
    wait_window& w_wait() override { return ui_.wait(); }
    std::optional<QString> w_tool_read_information(const QString& prompt, const QString& initial) override;
    std::optional<QString> w_tool_right(const QString& rights) override;
    bool host_window_open(const QString& class_name) const override;
    void close_host_window(const QString& class_name) override;
    void open_sheet(const QString& class_name) override;
    uo_splitx* create_uo_splitx(library_window& window, const QString& name) override;
    uo_right* create_uo_right(library_window& window, const QString& name) override;
    uo_dw_four* create_uo_dw_four(library_window& window, const QString& name) override;
    QString setting(const QString& section, const QString& key, const QString& fallback) const override;

private:
    host_ui& ui_;
    host_context& values_;
};

// Tree order of rows given as (id, parent, order key): the new order as old row numbers (1-based). Parents come
// before children and siblings ascend by order key; a row that is its own parent is a top row; rows whose parent
// is missing, then rows caught in a loop, stand at the top level after the others.
std::vector<long> tree_order(const std::vector<QString>& ids,
                             const std::vector<QString>& parents,
                             const std::vector<QString>& order_keys);

} // namespace zr
