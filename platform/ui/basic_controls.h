/*
 * Wraps single Qt widgets as named controls that window code and the scenario driver can read and
 * set. Position, size and visibility come from the control base, which works in layout units and
 * moves the widget to match. Most text and state accessors go straight to the Qt widget, so there
 * is no second copy to keep in step; the multi-line edit and the picture control hold values of
 * their own beside it. Each class names its kind and overrides dump() for the driver.
 */
#pragma once

#include "platform/ui/control_base.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>

namespace zr {

// Multi-line edit. Its text keeps the exact line ends it was given ("\r\n"); what the user types comes back with
// CR LF line ends.
class mle_control final : public control
{
    Q_OBJECT

public:
    mle_control(library_window& owner, const QString& name);
    QString kind() const override;
    // Returns the kept copy rather than asking the widget: QPlainTextEdit hands its text back with
    // bare "\n", so the four characters of "a\r\nb" would come back as three.
    QString text() const { return text_; }
    void set_text(const QString& text);
    void set_read_only(bool ro);
    void set_colors(const QColor& text, const QColor& background);
    void set_font(const QFont& f);
    QPlainTextEdit* edit() const { return edit_; }
    QJsonObject dump() const override;

private:
    QPlainTextEdit* edit_;
    QString text_;
    bool updating_ = false;
};

// Only pointers to the picker appear here, so the declaration is enough and its header is not
// pulled in.
class date_time_picker;

class sle_control final : public control
{
    Q_OBJECT

public:
    sle_control(library_window& owner, const QString& name);
    QString kind() const override;
    QString text() const { return edit_->text(); }
    // QLineEdit::setText() drops the selection and the undo history and emits textChanged() but
    // not textEdited(), so a slot can tell this from typing.
    void set_text(const QString& text) { edit_->setText(text); }
    QLineEdit* edit() const { return edit_; }
    // A calendar button for a field that holds a date-time written in format; typing stays as it is.
    date_time_picker* add_calendar(const QString& format);
    date_time_picker* calendar() const { return calendar_; }
    QJsonObject dump() const override;

private:
    QLineEdit* edit_;
    // Null while the field has no calendar, and calendar() returns it unchecked. The picker takes
    // the line edit it is given as its QObject parent, so it is deleted with that edit.
    date_time_picker* calendar_ = nullptr;
};

// Drop-down list box; editable ones take a text that is not in the list. Items are numbered from 1.
class ddlb_control final : public control
{
    Q_OBJECT

public:
    ddlb_control(library_window& owner, const QString& name, bool editable);
    QString kind() const override;
    // For an editable box this is what stands in its edit line, which need not match an item;
    // otherwise it is the current item, or empty when none is selected.
    QString text() const { return box_->currentText(); }
    void set_text(const QString& text);
    int insert_item(const QString& item, int index);
    int add_item(const QString& item);
    int delete_item(int index);
    int total_items() const { return box_->count(); }
    // Item 1 is Qt's index 0. An index outside the list, such as 0, gives an empty string.
    QString item_text(int index) const { return box_->itemText(index - 1); }
    QStringList items() const;
    QComboBox* box() const { return box_; }
    QJsonObject dump() const override;

protected:
    // Called from place() with the bottom edge minus the top edge in pixels; the result goes
    // straight into the widget's geometry, while height() keeps the design height.
    int shown_height(int design_px) override;

private:
    QComboBox* box_;
};

class st_control final : public control
{
    Q_OBJECT

public:
    st_control(library_window& owner, const QString& name);
    QString kind() const override;
    QString text() const { return label_->text(); }
    void set_text(const QString& text) { label_->setText(text); }
    QLabel* label() const { return label_; }
    QJsonObject dump() const override;

private:
    QLabel* label_;
};

class cb_control final : public control
{
    Q_OBJECT

public:
    cb_control(library_window& owner, const QString& name, const QString& text);
    QString kind() const override;
    // An '&' that marks the shortcut key in the caption is part of the text returned.
    QString text() const { return button_->text(); }
    // The clicked handler; the scenario driver's press runs it too.
    std::function<void()> on_clicked;
    void press();
    QPushButton* button() const { return button_; }
    QJsonObject dump() const override;

private:
    QPushButton* button_;
};

class p_control final : public control
{
    Q_OBJECT

public:
    p_control(library_window& owner, const QString& name);
    QString kind() const override;
    void set_picture(const QImage& image, const QString& picture_name);
    QString picture_name() const { return picture_name_; }
    QSize picture_size() const { return size_; }
    QJsonObject dump() const override;

private:
    QLabel* label_;
    QString picture_name_;
    // A default QSize is -1 by -1, which is invalid, and not 0 by 0.
    QSize size_;
};

class cbx_control final : public control
{
    Q_OBJECT

public:
    cbx_control(library_window& owner, const QString& name, const QString& text);
    QString kind() const override;
    bool checked() const { return box_->isChecked(); }
    // Emits toggled() when the state changes but not clicked(), so a slot on clicked() does not
    // run for changes made here.
    void set_checked(bool on) { box_->setChecked(on); }
    void set_enabled(bool on) { box_->setEnabled(on); }
    // False also while a parent widget is disabled, so it can differ from the last set_enabled().
    bool enabled() const { return box_->isEnabled(); }
    QCheckBox* box() const { return box_; }
    QJsonObject dump() const override;

private:
    QCheckBox* box_;
};

} // namespace zr
