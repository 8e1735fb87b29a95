#include "app/gui_host_ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QInputDialog>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zr {

void gui_wait_window::open()
{
    if (!window_) {
        window_ = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
        window_->setAttribute(Qt::WA_DeleteOnClose);
        window_->setWindowTitle(u"请稍候"_s);
        auto* layout = new QVBoxLayout(window_);
        auto* caption = new QLabel(u"正在处理，请稍候……"_s);
        st_text_ = new QLabel;
        st_text_->setVisible(false);
        layout->addWidget(caption);
        layout->addWidget(st_text_);
        window_->resize(260, 80);
    }
    window_->show();
    window_->raise();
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

std::optional<QString> gui_host_ui::read_information(const QString& prompt)
{
    bool ok = false;
    const QString text =
      QInputDialog::getText(QApplication::activeWindow(), u"输入"_s, prompt, QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> gui_host_ui::right(const QString& rights)
{
    QDialog dialog(QApplication::activeWindow());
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
