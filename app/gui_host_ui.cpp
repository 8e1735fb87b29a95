/*
 * Puts up the GUI's wait window and two modal dialogs, one for a line of text and one for rights.
 * The wait window is built when open finds none and deleted after close; its guarded pointers then
 * turn null, and calls such as set_text do nothing until the next open. It has to paint while the
 * caller's work holds up the event loop, so open processes events once and set_text repaints
 * directly.
 */
#include "app/gui_host_ui.h"

#include "app/translations.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QInputDialog>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zr {

void gui_wait_window::make()
{
    // A tool window of the frame: it stays above the frame without taking the focus from it, and it leaves the
    // frame usable (not modal).
    window_ = new QWidget(frame_, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window_->setAttribute(Qt::WA_DeleteOnClose);
    window_->setAttribute(Qt::WA_ShowWithoutActivating);
    window_->setWindowTitle(u"请稍候"_s);
    auto* outer = new QVBoxLayout(window_);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* border = new QFrame;
    border->setFrameShape(QFrame::Panel);
    border->setFrameShadow(QFrame::Raised);
    border->setLineWidth(2);
    outer->addWidget(border);
    auto* layout = new QVBoxLayout(border);
    layout->setContentsMargins(16, 12, 16, 12);
    auto* caption = new QLabel(u"正在处理，请稍候……"_s);
    st_text_ = new QLabel;
    st_text_->setVisible(false);
    layout->addWidget(caption);
    layout->addWidget(st_text_);
    window_->setFixedSize(280, 90);
}

// Without a valid frame the window stays where the platform puts it. For a frame of 800 by 600 at
// (100, 100) the centre is (499, 399), and the window of 280 by 90 moves to (359, 354).
void gui_wait_window::centre()
{
    const QRect over = frame_ ? frame_->frameGeometry() : QRect();
    if (over.isValid())
        window_->move(over.center() - QPoint(window_->width() / 2, window_->height() / 2));
}

void gui_wait_window::open()
{
    if (!window_)
        make();
    centre();
    window_->show();
    window_->raise();
    // Lets the window appear before the caller goes on with its work. User input is left in the
    // queue, so a click cannot start something else in between.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    since_paint_.start();
}

void gui_wait_window::close()
{
    if (window_)
        window_->close();
}

bool gui_wait_window::is_open() const
{
    return window_ && window_->isVisible();
}

void gui_wait_window::show_text()
{
    if (st_text_)
        st_text_->setVisible(true);
}

void gui_wait_window::set_text(const QString& text)
{
    if (!st_text_)
        return;
    st_text_->setText(text);
    // The label takes each text, but a direct repaint waits for 100 ms since the last. With
    // updates 40, 80 and 120 ms after open only the third repaints, and the next one can do so
    // from 220 ms on.
    if (!since_paint_.isValid() || since_paint_.elapsed() >= 100) {
        st_text_->repaint();
        since_paint_.restart();
    }
}

void gui_wait_window::focus()
{
    if (window_)
        window_->activateWindow();
}

void gui_host_ui::set_frame(QWidget* frame)
{
    frame_ = frame;
    wait_.set_frame(frame);
}

QWidget* gui_host_ui::dialog_parent() const
{
    // The wait window is ruled out as a parent because its deletion takes its children with it,
    // and the dialogs here are objects on the stack.
    if (QWidget* active = QApplication::activeWindow(); active && active != wait_.widget())
        return active;
    return frame_;
}

// Cancelling gives nullopt, while accepting an emptied field gives an empty string, so a caller
// can tell the two apart.
std::optional<QString> gui_host_ui::read_information(const QString& prompt, const QString& initial)
{
    QInputDialog dialog(dialog_parent());
    dialog.setWindowTitle(u"输入"_s);
    dialog.setLabelText(prompt);
    // The dialog's line edit selects the whole text it is given when it takes the focus.
    dialog.setTextValue(initial);
    dialog.setOkButtonText(QString::fromUtf16(ok_text));
    dialog.setCancelButtonText(QString::fromUtf16(cancel_text));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

// Each character is one right, known by its position, and the result has the same length. Only T
// ticks a box, so any other character comes back as F unless the user ticks it. With five boxes to
// a row, index 7 is labelled 8 and sits in row 1, column 2, counted from 0.
std::optional<QString> gui_host_ui::right(const QString& rights)
{
    QDialog dialog(dialog_parent());
    dialog.setWindowTitle(u"权限设置"_s);
    auto* layout = new QVBoxLayout(&dialog);
    auto* grid = new QGridLayout;
    std::vector<QCheckBox*> boxes;
    for (int i = 0; i < rights.size(); ++i) {
        auto* box = new QCheckBox(u"第%1项"_s.arg(i + 1));
        box->setChecked(rights.at(i) == u'T');
        grid->addWidget(box, i / 5, i % 5);
        boxes.push_back(box);
    }
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf16(ok_text));
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf16(cancel_text));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QString out;
    for (QCheckBox* b : boxes)
        out += b->isChecked() ? u'T' : u'F';
    return out;
}

} // namespace zr
