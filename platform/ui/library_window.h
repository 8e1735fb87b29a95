#pragma once

#include "platform/ui/control_base.h"

#include <QJsonValue>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace zr {

// A window of the library. Its controls are created when it opens and destroyed with it; positions and sizes are
// layout units. The host opens it by class name and then runs on_open(); handlers run one at a time on the
// user-interface thread.
class library_window : public QWidget
{
    Q_OBJECT

public:
    explicit library_window(QString class_name, QWidget* parent = nullptr);
    ~library_window() override;

    const QString& class_name() const { return class_name_; }
    QString title() const { return windowTitle(); }
    void set_title(const QString& t) { setWindowTitle(t); }

    // The window's normal position and size, of its outer frame, in layout units, and how it opens.
    void set_design_geometry(int x, int y, int width, int height);
    QRect design_geometry() const { return design_; }
    // The room the visible controls take from the workspace's top left corner, in pixels.
    QSize controls_extent() const;
    void set_opens_maximised(bool on) { maximised_ = on; }
    bool opens_maximised() const { return maximised_; }

    // What the window's frame offers the user: the title bar's boxes and whether its border resizes it.
    struct frame_style
    {
        bool control_menu = true;
        bool minimize = true;
        bool maximize = true;
        bool resizable = true;
    };
    void set_frame_style(const frame_style& style) { frame_ = style; }
    const frame_style& frame() const { return frame_; }
    // The window's icon by its stock name ("Window!"); empty: none given.
    void set_icon(const QString& stock_name);
    const QString& icon_name() const { return icon_name_; }
    // A response window: opened modally, hands back one text result when it closes (null when closed otherwise).
    void set_response(bool on) { response_ = on; }
    bool is_response() const { return response_; }

    // The window's background colour (the system button face for most windows).
    void set_background(const QColor& colour);

    QWidget* workspace() { return this; }
    int workspace_width() const;
    int workspace_height() const;
    // Sets the workspace size and runs the resize handler, as when the user resizes the window.
    void set_workspace_size(int width, int height);

    // Makes a control of this window; the window owns it until the window goes.
    template<typename C, typename... Args>
    C* add(Args&&... args)
    {
        auto c = std::make_unique<C>(*this, std::forward<Args>(args)...);
        C* raw = c.get();
        controls_.push_back(std::move(c));
        return raw;
    }
    control* find_control(const QString& name) const;
    std::vector<control*> controls() const;

    // Switches repainting of the window off and on, around changes of several controls.
    void set_redraw(bool on);

    // The pointer's position in this window, in layout units.
    QPoint pointer() const;
    void set_pointer_override(std::optional<QPoint> p) { pointer_override_ = p; }

    // The window's timer, in seconds; 0 stops it.
    void timer(double seconds);
    bool timer_running() const;

    // Closes the window, as it would close itself from a handler; the host destroys it afterwards.
    void close_window();
    // A response window closes and hands back result.
    void close_with_result(std::optional<QString> result);
    const std::optional<QString>& result() const { return result_; }
    // The text parameter a response window was opened with.
    std::optional<QString> parameter;

    // Handlers.
    virtual void on_open() {}
    // Closing; the host calls it once, before the window goes.
    virtual void on_close() {}
    virtual void on_resize() {}
    virtual void ue_splitmovex() {}
    virtual void on_timer() {}

    // An instance variable by name, for the scenario driver; undefined when there is none.
    virtual QJsonValue instance_var(const QString& name) const;

    bool is_closing() const { return closing_; }
    void mark_closing() { closing_ = true; }

signals:
    void close_requested(library_window* window);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString class_name_;
    QRect design_;
    frame_style frame_;
    QString icon_name_;
    bool maximised_ = false;
    bool response_ = false;
    bool closing_ = false;
    bool in_resize_ = false;
    std::vector<std::unique_ptr<control>> controls_;
    std::optional<QPoint> pointer_override_;
    std::optional<QString> result_;
};

} // namespace zr
