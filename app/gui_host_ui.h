#pragma once

#include "app/host_ui.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace zr {

// The GUI wait window: small, modeless, shown at once; its text repaints at a bounded rate so that thousands of
// progress updates cost little.
class gui_wait_window final : public wait_window
{
public:
    void open() override;
    void close() override;
    bool is_open() const override;
    void show_text() override;
    void set_text(const QString& text) override;
    void focus() override;

private:
    QPointer<QWidget> window_;
    QPointer<QLabel> st_text_;
    QElapsedTimer since_paint_;
};

class gui_host_ui final : public host_ui
{
public:
    wait_window& wait() override { return wait_; }
    std::optional<QString> read_information(const QString& prompt) override;
    std::optional<QString> right(const QString& rights) override;
    bool gui() const override { return true; }

private:
    gui_wait_window wait_;
};

} // namespace zr
