#pragma once

#include "host/host_components.h"

#include <QString>

#include <deque>

namespace zr::bench {

// The wait window of a rebuild: keeps the latest text and counts them, as a window that repaints at a bounded rate
// would cost.
class counting_wait final : public wait_window
{
public:
    void open() override { open_ = true; }
    void close() override { open_ = false; }
    bool is_open() const override { return open_; }
    void show_text() override {}
    void set_text(const QString& text) override
    {
        last = text;
        ++texts;
    }
    void focus() override {}
    QString last;
    long texts = 0;

private:
    bool open_ = false;
};

// A host that answers every question of the catalogue window without a screen or a user.
class bench_host final : public host_components
{
public:
    int f_main_getdatabase(const std::optional<QString>&, const QString&) override { return 1; }
    void centerwindowx(library_window&) override {}
    void centerwindow(library_window&) override {}
    int f_right_pd(const QString&, const QString&, const QString&) override { return 0; }
    long f_tree_sort(grid&, const QString&, const QString&, const QString&) override { return 0; }
    wait_window& w_wait() override { return wait; }
    std::optional<QString> w_tool_read_information(const QString&, const QString&) override
    {
        if (names.empty())
            return std::nullopt;
        QString name = names.front();
        names.pop_front();
        return name;
    }
    std::optional<QString> w_tool_right(const QString&) override { return std::nullopt; }
    bool host_window_open(const QString&) const override { return false; }
    void close_host_window(const QString&) override {}
    void open_sheet(const QString&) override {}
    uo_splitx* create_uo_splitx(library_window& w, const QString& name) override;
    uo_right* create_uo_right(library_window& w, const QString& name) override;
    uo_dw_four* create_uo_dw_four(library_window& w, const QString& name) override;
    QString setting(const QString&, const QString&, const QString& fallback) const override { return fallback; }
    counting_wait wait;
    std::deque<QString> names; // what the input window answers, in turn
};

} // namespace zr::bench
