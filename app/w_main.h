#pragma once

#include <QMainWindow>

class QActionGroup;
class QMdiArea;
class QMenu;

namespace zr {

struct app_context;

// The host's frame window: an MDI area for the sheets, a menu that opens every library window by class name, a
// 窗口 menu that arranges the sheets and lists them, and a status bar with the signed-in user, the database and the
// outcome of the last command.
class w_main final : public QMainWindow
{
    Q_OBJECT

public:
    explicit w_main(app_context& app);
    ~w_main() override;
    QMdiArea* area() const { return area_; }
    // Sizes the frame so that its MDI area (where maximised sheets lie) is that many pixels.
    void set_area_size(const QSize& size);
    // Cascades the non-minimised sheets in stacking order, each one title bar below and to the right of the one
    // under it and no larger than the area less its offset, so that every title bar stays in sight.
    void cascade();
    // The area shared out among the sheets in rows and columns, each sheet kept inside it: one of a fixed size keeps
    // its size and is moved back in where its share is too small for it.
    void tile();
    // The 窗口 menu's list of open sheets, made again from the sheets open now (the menu does it when it opens).
    void list_sheets();
    // 系统 → 恢复默认窗口状态: forgets the kept state, the frame and the open sheets back where they first open.
    void reset_state();
    // The size the frame opens at the first time.
    static constexpr QSize first_size{ 1280, 800 };

protected:
    // The frame keeps the state of its sheets (when a kept state is installed) before it goes.
    void closeEvent(QCloseEvent* event) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void make_system_menu();
    void make_edit_menu();
    void make_window_menu();
    void make_status_bar();

    app_context& app_;
    QMdiArea* area_;
    QMenu* window_menu_ = nullptr;
    QAction* list_start_ = nullptr;
    QActionGroup* listed_ = nullptr;
    QAction* find_ = nullptr;
};

} // namespace zr
