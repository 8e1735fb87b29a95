#pragma once

#include <QMdiSubWindow>

namespace zr {

class library_window;

// A library window as a sheet of the host frame: the outer frame at the window's normal position and size, the
// boxes and the border its frame style offers, its icon. It remembers its normal geometry while it is maximised or
// minimised, so that restoring it gives the normal size back.
class sheet final : public QMdiSubWindow
{
    Q_OBJECT

public:
    explicit sheet(library_window* window);

    library_window* window() const { return window_; }
    // Places the sheet at the window's normal position and size (relative to the frame's MDI area).
    void place_at_normal_geometry();
    // The outer geometry in the normal state, in pixels of the MDI area.
    QRect normal_geometry() const;
    bool minimizable() const { return windowFlags().testFlag(Qt::WindowMinimizeButtonHint); }
    bool maximizable() const { return windowFlags().testFlag(Qt::WindowMaximizeButtonHint); }
    bool resizable() const { return resizable_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool in_normal_state() const;
    void remember_normal_geometry();
    void hold_fixed_size(bool on);

    library_window* window_;
    QRect design_px_;
    QRect normal_;
    bool resizable_ = true;
    bool held_controls_ = false;
};

} // namespace zr
