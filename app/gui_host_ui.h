#pragma once

#include "app/host_ui.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace zr {

// The GUI wait window: modeless, framed, above the frame and centred over it, shown at once; its text repaints at a
// bounded rate so that thousands of progress updates cost little.
class gui_wait_window final : public wait_window
{
public:
    void set_frame(QWidget* frame) { frame_ = frame; }
    void open() override;
    void close() override;
    bool is_open() const override;
    void show_text() override;
    void set_text(const QString& text) override;
    void focus() override;

    QWidget* widget() const { return window_; }

private:
    void make();
    void centre();

    QPointer<QWidget> frame_;
    QPointer<QWidget> window_;
    QPointer<QLabel> st_text_;
    QElapsedTimer since_paint_;
};

class gui_host_ui final : public host_ui
{
public:
    // The frame the host's dialogs and the wait window stand over.
    void set_frame(QWidget* frame);
    wait_window& wait() override { return wait_; }
    std::optional<QString> read_information(const QString& prompt, const QString& initial) override;
    std::optional<QString> right(const QString& rights) override;
    bool gui() const override { return true; }

    gui_wait_window& gui_wait() { return wait_; }

private:
    QWidget* dialog_parent() const;

    QPointer<QWidget> frame_;
    gui_wait_window wait_;
};

} // namespace zr
