#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace zr {

class library_window;

// A control of a library window: a name, a kind, a widget, and its position and size in layout units, which are
// the control's own truth (the widget follows them). The window that made it (library_window::add) owns it and no
// QObject parent does; its widget belongs to the window's workspace, and the control only points at it.
class control : public QObject
{
    Q_OBJECT

public:
    control(library_window& owner, QString name, QWidget* widget);
    ~control() override;

    const QString& name() const { return name_; }
    virtual QString kind() const = 0;
    library_window& owner() const { return owner_; }
    QWidget* widget() const { return widget_; }

    int x() const { return x_; }
    int y() const { return y_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void set_x(int x);
    void set_y(int y);
    void set_width(int w);
    void set_height(int h);
    void move(int x, int y);
    void resize(int w, int h);
    bool visible() const { return visible_; }
    void set_visible(bool v);
    void set_tab_order(int order) { tab_order_ = order; }
    int tab_order() const { return tab_order_; }

    // What the scenario driver prints for this control.
    virtual QJsonObject dump() const;
    // Re-applies the unit geometry to the widget (after the dpi or the parent changed).
    void place();

protected:
    // The widget's height for the control's height in pixels: the same, but for a control whose design height holds
    // more than its widget (a drop-down's list).
    virtual int shown_height(int design_px) { return design_px; }

private:
    library_window& owner_;
    QString name_;
    QPointer<QWidget> widget_;
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    int tab_order_ = 0;
    bool visible_ = true;
};

} // namespace zr
