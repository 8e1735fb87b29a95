/*
 * Builds the host's own controls from plain Qt widgets: a splitter bar, a row of rights boxes and
 * a panel that starts hidden. A drag by mouse and one by drag_to both set the bar's x and then
 * call the owner's ue_splitmovex, where the window can react. The rights boxes translate between
 * strings of T and F and their ticks.
 */
#include "app/user_objects.h"

#include "platform/ui/library_window.h"
#include "platform/ui/units.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace zr {

splitter_bar::splitter_bar(library_window& owner, const QString& name)
  : uo_splitx(owner, name, new QFrame)
{
    widget()->setCursor(Qt::SizeHorCursor);
    static_cast<QFrame*>(widget())->setFrameShape(QFrame::VLine);
    // The widget is a plain QFrame, so its mouse events reach this class only through the filter.
    widget()->installEventFilter(this);
}

// Takes x in the window's units, not in pixels, and ends like a mouse drag.
void splitter_bar::drag_to(int x)
{
    set_x(x);
    owner().ue_splitmovex();
}

bool splitter_bar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != widget())
        return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            dragging_ = true;
            // Remembers where the bar was gripped so that it does not jump: gripped at 3 and with
            // the pointer at 253 in the parent, its left edge goes to 250 pixels.
            press_offset_ = static_cast<QMouseEvent*>(event)->position().toPoint().x();
            return true;
        case QEvent::MouseMove:
            if (dragging_) {
                const int px = widget()->mapToParent(static_cast<QMouseEvent*>(event)->position().toPoint()).x();
                set_x(units::from_px_x(px - press_offset_));
            }
            return true;
        case QEvent::MouseButtonRelease:
            // A release without a press before it must not raise the event.
            if (dragging_) {
                dragging_ = false;
                owner().ue_splitmovex();
            }
            return true;
        default:
            return false;
    }
}

rights_box::rights_box(library_window& owner, const QString& name)
  : uo_right(owner, name, new QFrame)
{
    // The box's own size, with its border, wherever a window places it.
    auto* border = static_cast<QFrame*>(widget());
    border->setFrameShape(QFrame::StyledPanel);
    border->setFrameShadow(QFrame::Sunken);
    resize(1408, 120);
    auto* layout = new QHBoxLayout(widget());
    layout->setContentsMargins(8, 0, 8, 0);
    for (int i = 0; i < 5; ++i) {
        boxes_[size_t(i)] = new QCheckBox(u"权限%1"_s.arg(i + 1));
        layout->addWidget(boxes_[size_t(i)]);
    }
}

// Only an upper-case T enables a box; positions past the end of the string are disabled. Ticks
// stay as they are.
void rights_box::uf_init(const QString& rights)
{
    for (int i = 0; i < 5; ++i)
        boxes_[size_t(i)]->setEnabled(i < rights.size() && rights.at(i) == u'T');
}

// Sets ticks on disabled boxes too, unlike set_box.
void rights_box::uf_put_right(const QString& rights)
{
    for (int i = 0; i < 5; ++i)
        boxes_[size_t(i)]->setChecked(i < rights.size() && rights.at(i) == u'T');
}

// Gives ten characters, five from the boxes and five fixed F: ticks in boxes 1 and 3 give
// TFTFFFFFFF.
QString rights_box::uf_get_right() const
{
    QString out;
    for (const QCheckBox* b : boxes_)
        out += b->isChecked() ? u'T' : u'F';
    return out + u"FFFFF"_s;
}

void rights_box::set_box(int position, bool on)
{
    // A person can tick only the boxes that are enabled.
    if (position >= 1 && position <= 5 && boxes_[size_t(position - 1)]->isEnabled())
        boxes_[size_t(position - 1)]->setChecked(on);
}

QJsonObject rights_box::dump() const
{
    QJsonArray checked, enabled;
    for (const QCheckBox* b : boxes_) {
        checked.append(b->isChecked());
        enabled.append(b->isEnabled());
    }
    return QJsonObject{ { u"rights"_s, uf_get_right() }, { u"checked"_s, checked }, { u"enabled"_s, enabled } };
}

four_grid_panel::four_grid_panel(library_window& owner, const QString& name)
  : uo_dw_four(owner, name, new QWidget)
{
    set_visible(false);
}

} // namespace zr
