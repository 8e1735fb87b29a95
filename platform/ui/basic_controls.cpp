#include "platform/ui/basic_controls.h"

#include "platform/ui/date_time_picker.h"

#include <QComboBox>
#include <QJsonArray>
#include <QSignalBlocker>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace zr {

mle_control::mle_control(library_window& owner, const QString& name)
  : control(owner, name, new QPlainTextEdit)
  , edit_(static_cast<QPlainTextEdit*>(widget()))
{
    edit_->setFrameShadow(QFrame::Sunken);
    // Runs for the user's edits and rebuilds the whole text from the editor. With "a\r\nb" set,
    // typing c at the end gives "a\nbc" in the editor and "a\r\nbc" in text_. A lone CR that
    // set_text() stored also becomes CR LF at the first edit.
    connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
        if (updating_)
            return;
        QString t = edit_->toPlainText();
        t.replace(u'\n', u"\r\n"_s);
        text_ = t;
    });
}

void mle_control::set_text(const QString& text)
{
    text_ = text;
    QString shown = text;
    // Pairs go first; if the lone CR were replaced first, each CR LF would turn into two line
    // breaks.
    shown.replace(u"\r\n"_s, u"\n"_s);
    shown.replace(u'\r', u'\n');
    // setPlainText() emits textChanged before it returns. The flag keeps the handler from
    // overwriting text_ with converted line ends.
    updating_ = true;
    edit_->setPlainText(shown);
    updating_ = false;
}

void mle_control::set_read_only(bool ro)
{
    edit_->setReadOnly(ro);
}

void mle_control::set_colors(const QColor& text, const QColor& background)
{
    QPalette p = edit_->palette();
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Base, background);
    edit_->setPalette(p);
}

void mle_control::set_font(const QFont& f)
{
    edit_->setFont(f);
}

QJsonObject mle_control::dump() const
{
    return QJsonObject{ { u"text"_s, text_ } };
}

sle_control::sle_control(library_window& owner, const QString& name)
  : control(owner, name, new QLineEdit)
  , edit_(static_cast<QLineEdit*>(widget()))
{
}

date_time_picker* sle_control::add_calendar(const QString& format)
{
    if (!calendar_)
        calendar_ = new date_time_picker(edit_, format);
    return calendar_;
}

QJsonObject sle_control::dump() const
{
    return QJsonObject{ { u"text"_s, edit_->text() } };
}

ddlb_control::ddlb_control(library_window& owner, const QString& name, bool editable)
  : control(owner, name, new QComboBox)
  , box_(static_cast<QComboBox*>(widget()))
{
    box_->setEditable(editable);
    // Pressing Enter in an editable box must not add the typed text to the list, since callers
    // number the items themselves.
    box_->setInsertPolicy(QComboBox::NoInsert);
}

void ddlb_control::set_text(const QString& text)
{
    // A fixed list can only show one of its items: findText() gives -1 for an unknown text, and
    // that clears the selection.
    if (box_->isEditable())
        box_->setEditText(text);
    else
        box_->setCurrentIndex(box_->findText(text));
}

int ddlb_control::shown_height(int design_px)
{
    // The design height is the box with its list open: the box keeps its own height, and the rest is the list's.
    const int box_px = std::min(design_px, box_->sizeHint().height());
    const int item_px = std::max(1, box_->fontMetrics().height() + 4);
    box_->setMaxVisibleItems(std::max(1, (design_px - box_px) / item_px));
    return box_px;
}

int ddlb_control::insert_item(const QString& item, int index)
{
    const QString kept = box_->currentText();
    // An index outside 1 to count appends. With three items, index 2 inserts at Qt position 1 and
    // returns 2, while 0 or 4 appends and returns 4.
    const int at = (index < 1 || index > box_->count()) ? box_->count() : index - 1;
    box_->insertItem(at, item);
    // Qt may select an item as the list changes, for instance the first one put into an empty box,
    // and that would replace what the user typed.
    if (box_->isEditable())
        box_->setEditText(kept);
    return at + 1;
}

int ddlb_control::add_item(const QString& item)
{
    return insert_item(item, 0);
}

int ddlb_control::delete_item(int index)
{
    // Returns -1 and changes nothing for an index outside the list; otherwise the result is the
    // number of items left, which can be 0.
    if (index < 1 || index > box_->count())
        return -1;
    const QString kept = box_->currentText();
    box_->removeItem(index - 1);
    if (box_->isEditable())
        box_->setEditText(kept);
    return box_->count();
}

QStringList ddlb_control::items() const
{
    QStringList out;
    for (int i = 0; i < box_->count(); ++i)
        out << box_->itemText(i);
    return out;
}

QJsonObject ddlb_control::dump() const
{
    return QJsonObject{ { u"text"_s, text() }, { u"items"_s, QJsonArray::fromStringList(items()) } };
}

st_control::st_control(library_window& owner, const QString& name)
  : control(owner, name, new QLabel)
  , label_(static_cast<QLabel*>(widget()))
{
}

QJsonObject st_control::dump() const
{
    return QJsonObject{ { u"text"_s, label_->text() } };
}

cb_control::cb_control(library_window& owner, const QString& name, const QString& text)
  : control(owner, name, new QPushButton(text))
  , button_(static_cast<QPushButton*>(widget()))
{
    connect(button_, &QPushButton::clicked, this, [this] { press(); });
}

void cb_control::press()
{
    // The handler is optional, and calling an empty std::function would throw.
    if (on_clicked)
        on_clicked();
}

QJsonObject cb_control::dump() const
{
    return QJsonObject{ { u"text"_s, button_->text() }, { u"enabled"_s, button_->isEnabled() } };
}

p_control::p_control(library_window& owner, const QString& name)
  : control(owner, name, new QLabel)
  , label_(static_cast<QLabel*>(widget()))
{
    label_->setScaledContents(true);
    label_->setFocusPolicy(Qt::NoFocus);
}

void p_control::set_picture(const QImage& image, const QString& picture_name)
{
    picture_name_ = picture_name;
    // Keeps the picture's own pixel size. The label stretches the picture to its geometry, so its
    // size can't tell this later.
    size_ = image.size();
    label_->setPixmap(QPixmap::fromImage(image));
}

QJsonObject p_control::dump() const
{
    return QJsonObject{ { u"picture"_s, picture_name_ },
                        { u"width"_s, size_.width() },
                        { u"height"_s, size_.height() } };
}

cbx_control::cbx_control(library_window& owner, const QString& name, const QString& text)
  : control(owner, name, new QCheckBox(text))
  , box_(static_cast<QCheckBox*>(widget()))
{
}

QJsonObject cbx_control::dump() const
{
    return QJsonObject{ { u"text"_s, box_->text() },
                        { u"checked"_s, box_->isChecked() },
                        { u"enabled"_s, box_->isEnabled() } };
}

QString mle_control::kind() const
{
    return u"mle"_s;
}

QString sle_control::kind() const
{
    return u"sle"_s;
}

QString ddlb_control::kind() const
{
    return u"ddlb"_s;
}

QString st_control::kind() const
{
    return u"st"_s;
}

QString cb_control::kind() const
{
    return u"cb"_s;
}

QString p_control::kind() const
{
    return u"p"_s;
}

QString cbx_control::kind() const
{
    return u"cbx"_s;
}

} // namespace zr
