/*
 * Shows the rows of a grid as a scrolling page of editable blocks and keeps the two in step. Grid
 * signals come in through rebuild, which replaces the whole page, or through show_cell, which
 * refreshes one field; typing goes out through user_edited into set_item. The updating_ flag and
 * the text comparisons keep these two paths from feeding each other. Row numbers start at 1 as in
 * the grid, while rows_ is indexed from 0. Scripted typing and the dump work on the widgets, so
 * they follow what is on the page.
 */
#include "helpdesk/windows/help_version_view.h"

#include "helpdesk/logic/help_version_data.h"
#include "helpdesk/logic/help_version_rules.h"
#include "platform/ui/look.h"

#include <QGridLayout>
#include <QJsonArray>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// The grid keeps CR LF line ends, as typed text has them; the editor shows plain line feeds.
QString shown_text(QString text)
{
    // The pair has to go first: replacing single CRs before it would turn one CR LF into two line
    // feeds and add an empty line.
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    return text;
}

// Expects bare line feeds, as toPlainText gives them; text that already has CR LF would come out
// with a doubled CR.
QString typed_text(QString text)
{
    text.replace(u'\n', u"\r\n"_s);
    return text;
}

QLabel* caption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setFont(look::font(u"宋体"_s, 9));
    return label;
}

} // namespace

// The grid is held by reference and must outlive the view's use of it. Inserting or deleting a row
// rebuilds everything, because the edit handlers of each block carry a fixed row number.
help_version_view::help_version_view(grid& versions, bool editing_view, QVariant running_version, QWidget* parent)
  : QScrollArea(parent)
  , versions_(versions)
  , editing_view_(editing_view)
  , running_version_(std::move(running_version))
{
    setWidgetResizable(true);
    setFrameShadow(QFrame::Sunken);
    connect(&versions_, &grid::rows_reset, this, &help_version_view::rebuild);
    connect(&versions_, &grid::row_inserted, this, &help_version_view::rebuild);
    connect(&versions_, &grid::row_deleted, this, &help_version_view::rebuild);
    // The hint depends on row 1 alone, so number changes in other rows leave it as it is.
    connect(&versions_, &grid::cell_changed, this, [this](long row, int column) {
        show_cell(row, column);
        if (row == 1 && column == version_column::version_number && hint_)
            hint_->setText(hint());
    });
    rebuild();
}

QString help_version_view::hint() const
{
    const long n = versions_.row_count();
    // With no rows there is no row 1 to read, so a null version is passed along with the false
    // flag.
    return version_hint(
      n > 0, n > 0 ? versions_.item(1, version_column::version_number) : QVariant(), running_version_);
}

QWidget* help_version_view::make_header()
{
    auto* header = new QWidget;
    auto* layout = new QVBoxLayout(header);
    title_ = new QLabel(u"系统版本功能简介"_s);
    title_->setFont(look::font(u"宋体"_s, 16));
    title_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(title_);
    // The previous label goes away with its page. In the editing view the pointer stays null,
    // which the code that uses the hint tests for.
    hint_ = nullptr;
    if (!editing_view_) {
        hint_ = new QLabel(hint());
        hint_->setFont(look::font(u"宋体"_s, 9));
        hint_->setAlignment(Qt::AlignRight);
        QPalette p = hint_->palette();
        p.setColor(QPalette::WindowText, look::rgb(255, 0, 0));
        hint_->setPalette(p);
        layout->addWidget(hint_);
    }
    return header;
}

help_version_view::row_fields help_version_view::make_row(long row)
{
    row_fields f;
    f.block = new QWidget;
    auto* layout = new QGridLayout(f.block);
    f.labels << u"最新版本号"_s;
    layout->addWidget(caption(f.labels.back()), 0, 0);
    f.text_edit = new QPlainTextEdit;
    f.text_edit->setMinimumHeight(240);
    // The handler captures the editor pointer itself because f is a local. textChanged also fires
    // on setPlainText, so show_cell has to raise updating_ around that call.
    connect(f.text_edit, &QPlainTextEdit::textChanged, this, [this, row, e = f.text_edit] {
        user_edited(row, version_column::version_text, typed_text(e->toPlainText()));
    });
    if (editing_view_) {
        f.number_edit = new QLineEdit;
        // Unlike textChanged, textEdited is not emitted by setText, so a refresh from the grid
        // does not come back as typing.
        connect(f.number_edit, &QLineEdit::textEdited, this, [this, row](const QString& text) {
            user_edited(row, version_column::version_number, text);
        });
        layout->addWidget(f.number_edit, 0, 1, 1, 3);
        layout->addWidget(f.text_edit, 1, 0, 1, 4);
    } else {
        f.number_label = new QLabel;
        layout->addWidget(f.number_label, 0, 1);
        f.labels << u"现用版本号"_s;
        layout->addWidget(caption(f.labels.back()), 0, 2);
        f.running_label = new QLabel(running_version_.isNull() ? QString() : running_version_.toString());
        layout->addWidget(f.running_label, 0, 3);
        layout->addWidget(f.text_edit, 1, 0, 1, 4);
    }
    return f;
}

void help_version_view::rebuild()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(make_header());
    rows_.clear();
    for (long r = 1; r <= versions_.row_count(); ++r) {
        // The block must be in rows_ before show_cell runs, since show_cell ignores rows it does
        // not find there.
        rows_.push_back(make_row(r));
        layout->addWidget(rows_.back().block);
        show_cell(r, version_column::version_number);
        show_cell(r, version_column::version_text);
    }
    layout->addStretch();
    // setWidget deletes the page shown before, with all its fields; by now rows_, title_ and hint_
    // point into the new one.
    setWidget(page);
    chain_tab_order();
}

// In each row the description comes before the number; the rows follow each other. The order can only be set
// once the fields share their window.
void help_version_view::chain_tab_order()
{
    QWidget* previous = nullptr;
    // With two rows the editing view gets text 1, number 1, text 2, number 2; the ordinary view
    // gets text 1, text 2.
    for (const row_fields& f : rows_) {
        if (previous)
            setTabOrder(previous, f.text_edit);
        previous = f.text_edit;
        if (f.number_edit) {
            setTabOrder(f.text_edit, f.number_edit);
            previous = f.number_edit;
        }
    }
}

void help_version_view::show_cell(long row, int column)
{
    if (row < 1 || row > long(rows_.size()))
        return;
    const row_fields& f = rows_[size_t(row - 1)];
    const QString text = versions_.text(row, column);
    // Fields are set only when they differ from the grid, since setting the text again would move
    // the cursor while the user types. The description is compared in the grid's line-end form.
    updating_ = true;
    if (column == version_column::version_text && typed_text(f.text_edit->toPlainText()) != text)
        f.text_edit->setPlainText(shown_text(text));
    else if (column == version_column::version_number && f.number_edit && f.number_edit->text() != text)
        f.number_edit->setText(text);
    else if (column == version_column::version_number && f.number_label)
        f.number_label->setText(text);
    updating_ = false;
}

void help_version_view::user_edited(long row, int column, const QString& text)
{
    // Drops changes that show_cell made itself and text the grid already holds.
    if (updating_ || versions_.text(row, column) == text)
        return;
    versions_.set_item(row, column, text);
}

bool help_version_view::type(long row, int column, const QString& text)
{
    if (row < 1 || row > long(rows_.size()))
        return false;
    const row_fields& f = rows_[size_t(row - 1)];
    if (column == version_column::version_text) {
        // setPlainText emits textChanged, and the handler from make_row then stores the text in
        // the grid.
        f.text_edit->setPlainText(shown_text(text));
        return true;
    }
    if (column == version_column::version_number && f.number_edit) {
        f.number_edit->setText(text);
        // setText alone would change only the field; emitting the signal by hand runs the handler
        // that writes to the grid.
        emit f.number_edit->textEdited(text);
        return true;
    }
    return false;
}

std::vector<int> help_version_view::tab_order(long row) const
{
    if (row < 1 || row > long(rows_.size()))
        return {};
    const row_fields& f = rows_[size_t(row - 1)];
    if (!f.number_edit)
        return { version_column::version_text };
    // The focus chain holds every widget; the tab key stops only at those that take tab focus.
    QWidget* next = f.text_edit->nextInFocusChain();
    while (next && next != f.text_edit && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    // Any other first stop after the description, such as the next row's description, is reported
    // as the number coming first.
    if (next == f.number_edit)
        return { version_column::version_text, version_column::version_number };
    return { version_column::version_number, version_column::version_text };
}

QJsonObject help_version_view::dump() const
{
    auto column_name = [](int c) {
        return c == version_column::version_number ? u"version_number"_s : u"version_text"_s;
    };
    QJsonArray rows;
    for (long r = 1; r <= long(rows_.size()); ++r) {
        const row_fields& f = rows_[size_t(r - 1)];
        // make_row creates either number_edit or number_label, so one of them is there to read.
        QJsonObject row{ { u"labels"_s, QJsonArray::fromStringList(f.labels) },
                         { u"number"_s, f.number_edit ? f.number_edit->text() : f.number_label->text() },
                         { u"text"_s, typed_text(f.text_edit->toPlainText()) } };
        if (f.running_label)
            row[u"running"_s] = f.running_label->text();
        QJsonArray order;
        for (int c : tab_order(r))
            order.append(column_name(c));
        row[u"tab_order"_s] = order;
        rows.append(row);
    }
    QJsonObject out{ { u"title"_s, title_->text() }, { u"rows"_s, rows } };
    if (hint_)
        out[u"hint"_s] = hint_->text();
    return out;
}

} // namespace zr
