/*
 * Gives a table view sorting by a click on a column title, copying as tab-separated text, tooltips
 * for cut-off cells and one automatic fit of the column widths. Sorting leaves the model alone: it
 * moves the sections of the vertical header, so logical rows remain the model's rows and only
 * their visual places change. A new sort, from a click or from set_sort, passes through the
 * horizontal header's sort indicator, whose signal leads to take_sort, apply_sort and
 * show_in_order; a model reset applies the current sort again. The object is a child of the view
 * and watches it through an event filter.
 */
#include "platform/ui/table_tools.h"

#include "platform/core/cell_order.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDataStream>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIODevice>
#include <QKeyEvent>
#include <QMenu>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QToolTip>

#include <algorithm>
#include <set>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// The widest a column grows to fit its cells, in average characters; longer texts show whole in their tooltip.
constexpr int widest_fitted_chars = 60;

// Puts the vertical sections of header into the order given as logical sections (empty: the model's order) at once.
// QHeaderView moves one section at a time, each move costing the distance moved, which for a list of a million
// rows would take minutes; its saved state holds the whole order as two lists, which are replaced here, the rest of
// the state kept as it is.
bool restore_order(QHeaderView& header, const QList<int>& logical)
{
    // The fields are read in the order in which QHeaderView writes them, up to and including the
    // two order lists. This depends on Qt's state format, so a failed read or a refused state
    // returns false and the caller moves the sections one by one.
    const QByteArray state = header.saveState();
    QDataStream in(state);
    int marker = 0, version = 0, orientation = 0, order = 0, section = 0;
    bool shown = false;
    QList<int> visual_in, logical_in;
    in >> marker >> version >> orientation >> order >> section >> shown >> visual_in >> logical_in;
    if (in.status() != QDataStream::Ok)
        return false;
    // The inverse of logical: if the rows shown are {2, 0, 1} from the top, then row 0 stands at
    // place 1, row 1 at 2 and row 2 at 0, which gives {1, 2, 0}. logical must hold each row from 0
    // to size - 1 exactly once, or the index runs out of the list.
    QList<int> visual(logical.size());
    for (qsizetype i = 0; i < logical.size(); ++i)
        visual[logical[i]] = int(i);
    QByteArray out;
    QDataStream write(&out, QIODevice::WriteOnly);
    write << marker << version << orientation << order << section << shown << visual << logical;
    // The reader now stands just behind the two lists; the bytes from there on are copied unread.
    const qint64 rest = in.device()->pos();
    write.writeRawData(state.constData() + rest, int(state.size() - rest));
    return header.restoreState(out);
}

// Compares the count and the two ends only, which costs the same for any number of rows. It tells
// whether a restored state took effect and does not prove the whole order.
bool shows_order(const QHeaderView& header, const QList<int>& logical)
{
    if (logical.isEmpty())
        return header.count() == 0 ||
               (header.logicalIndex(0) == 0 && header.logicalIndex(header.count() - 1) == header.count() - 1);
    return header.count() == logical.size() && header.logicalIndex(0) == logical.front() &&
           header.logicalIndex(int(logical.size() - 1)) == logical.back();
}

} // namespace

row_position_header::row_position_header(QWidget* parent)
  : QHeaderView(Qt::Vertical, parent)
{
    // QTableView sets these two on the header it makes itself; a header put in its place has to do
    // so on its own, or a click on a row number would not select the row.
    setSectionsClickable(true);
    setHighlightSections(true);
}

// A model without row titles of its own gives logical + 1. That number is replaced by the place on
// screen, so the numbers run 1, 2, 3 downwards after a sort: row 7, titled 8 and shown first,
// reads "1". A text such as "Total" converts to 0, which never equals logical + 1, and is kept.
QString row_position_header::section_text(int logical) const
{
    if (!model())
        return {};
    const QVariant title = model()->headerData(logical, Qt::Vertical);
    return title.toInt() == logical + 1 ? QString::number(visualIndex(logical) + 1) : title.toString();
}

void row_position_header::initStyleOptionForIndex(QStyleOptionHeader* option, int logical) const
{
    QHeaderView::initStyleOptionForIndex(option, logical);
    option->text = section_text(logical);
}

// Quotes only a text that would otherwise break the grid or be taken for a quoted one. A quote in
// the middle, as in 5" pipe, needs nothing; one at the start makes the text quoted and its quotes
// doubled, so "a becomes """a".
QString tsv_cell(const QString& text)
{
    if (!text.contains(u'\t') && !text.contains(u'\n') && !text.contains(u'\r') && !text.startsWith(u'"'))
        return text;
    QString quoted = text;
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

table_tools::table_tools(QTableView* view, value_source values)
  : QObject(view)
  , view_(view)
  , values_(std::move(values))
  , copy_(new QAction(u"复制(&C)"_s, view))
{
    auto* rows = new row_position_header(view_);
    // Read before the replacement below, which discards the old header, so that a view set up
    // without row numbers keeps none.
    rows->setVisible(view_->verticalHeader()->isVisibleTo(view_));
    view_->setVerticalHeader(rows);
    QHeaderView* header = view_->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicatorClearable(true);
    // Done before the signal is connected, so that construction does not run a sort.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    // A click on a title sorts; it no longer selects the column under it.
    disconnect(header, SIGNAL(sectionPressed(int)), view_, nullptr);
    disconnect(header, SIGNAL(sectionEntered(int)), view_, nullptr);
    // With a clearable indicator a further click after both directions removes the sort; Qt
    // reports that as column -1, which becomes a default table_sort.
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder order) {
        take_sort(column < 0 ? table_sort{} : table_sort{ column, order });
    });
    copy_->setShortcut(QKeySequence::Copy);
    copy_->setShortcutContext(Qt::WidgetShortcut);
    connect(copy_, &QAction::triggered, this, [this] { copy(); });
    // Only a model the view already has is followed, so it must be set before the tools are made.
    if (QAbstractItemModel* model = view_->model()) {
        // A reset may bring other rows, for which the old order means nothing, so it is worked out
        // anew.
        model_links_.push_back(connect(model, &QAbstractItemModel::modelReset, this, [this] {
            if (!sort_.given_order())
                apply_sort();
            fit_when_rows_come();
        }));
        model_links_.push_back(
          connect(model, &QAbstractItemModel::rowsInserted, this, [this] { fit_when_rows_come(); }));
        // A view that is being deleted deletes its model and headers as children, in no order to rely on, and a
        // model says it is reset as it goes: the view says it goes before its children do.
        connect(view_, &QObject::destroyed, this, [this] {
            for (const QMetaObject::Connection& link : model_links_)
                disconnect(link);
        });
    }
    // Keys and the show event arrive at the view, tooltip requests at its viewport, so both are
    // watched.
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);
}

table_tools* table_tools::of(const QTableView* view)
{
    return view ? view->findChild<table_tools*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// A column beyond the model's last falls back to the default sort. Setting the indicator to what
// it already shows emits nothing, so repeating a sort costs nothing.
void table_tools::set_sort(table_sort sort)
{
    const QAbstractItemModel* model = view_->model();
    if (!model || sort.column >= model->columnCount())
        sort = {};
    // The header tells a change of its indicator, and the rows follow from that.
    view_->horizontalHeader()->setSortIndicator(sort.column, sort.order);
}

void table_tools::take_sort(table_sort sort)
{
    // Stored first, because apply_sort reads it; the signal comes last, so that listeners find the
    // rows already in their new order.
    sort_ = sort;
    apply_sort();
    emit sort_changed(sort_);
}

void table_tools::apply_sort()
{
    const QAbstractItemModel* model = view_->model();
    if (!model)
        return;
    if (sort_.given_order() || sort_.column >= model->columnCount()) {
        show_in_order({});
        return;
    }
    // Every row's value is fetched, from values_ if one was given and otherwise from the edit
    // role, which can hold a number where the display role holds formatted text.
    const int rows = model->rowCount();
    std::vector<QVariant> cells;
    cells.reserve(size_t(rows));
    for (int r = 0; r < rows; ++r)
        cells.push_back(values_ ? values_(r, sort_.column) : model->index(r, sort_.column).data(Qt::EditRole));
    show_in_order(value_order(cells, sort_.order == Qt::AscendingOrder));
}

// rows lists the model's rows from top to bottom; an empty list stands for the model's own order.
void table_tools::show_in_order(const std::vector<int>& rows)
{
    QHeaderView& header = *view_->verticalHeader();
    const QList<int> logical(rows.begin(), rows.end());
    if (!logical.isEmpty() && logical.size() != header.count())
        return; // a header that does not hold every row yet cannot show them in order
    // The quick way first; the moves below run only if the state was refused or did not take
    // effect.
    if (!restore_order(header, logical) || !shows_order(header, logical)) {
        const QSignalBlocker quiet(header);
        // Places above i are final: each section is taken from place i or below and moved up to i.
        // From 0, 1, 2 towards {2, 0, 1} the first move already gives 2, 0, 1, and the others move
        // nothing.
        for (int i = 0; i < header.count(); ++i) {
            const int section = logical.isEmpty() ? i : logical[i];
            header.moveSection(header.visualIndex(section), i);
        }
    }
    // Asked for explicitly, as the view hears nothing of the moves while the header's signals are
    // blocked.
    view_->viewport()->update();
    if (view_->currentIndex().isValid())
        view_->scrollTo(view_->currentIndex());
}

QString table_tools::copy_text() const
{
    const QAbstractItemModel* model = view_->model();
    if (!model)
        return {};
    // Without a selection the current cell alone is copied.
    QModelIndexList cells = view_->selectionModel() ? view_->selectionModel()->selectedIndexes() : QModelIndexList();
    if (cells.isEmpty() && view_->currentIndex().isValid())
        cells.append(view_->currentIndex());
    const QHeaderView& rows_header = *view_->verticalHeader();
    const QHeaderView& columns_header = *view_->horizontalHeader();
    std::set<std::pair<int, int>> chosen;
    // With the visual place first, the sets iterate in the order seen on screen, moved columns and
    // sorted rows included, and hold each row and column once.
    std::set<std::pair<int, int>> rows, columns; // (visual, logical)
    for (const QModelIndex& i : cells) {
        if (view_->isColumnHidden(i.column()) || view_->isRowHidden(i.row()))
            continue;
        chosen.insert({ i.row(), i.column() });
        rows.insert({ rows_header.visualIndex(i.row()), i.row() });
        columns.insert({ columns_header.visualIndex(i.column()), i.column() });
    }
    if (chosen.empty())
        return {};
    QStringList lines, titles;
    for (const auto& [visual, column] : columns)
        titles.append(tsv_cell(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()));
    lines.append(titles.join(u'\t'));
    // The result is a full rectangle over the rows and columns touched, with unselected cells left
    // empty. With only row 0 of column A and row 1 of column B chosen, the titles are followed by
    // a line with A's text and an empty cell, then one with an empty cell and B's text.
    for (const auto& [visual, row] : rows) {
        QStringList line;
        for (const auto& [v, column] : columns)
            line.append(chosen.count({ row, column }) ? tsv_cell(model->index(row, column).data().toString())
                                                      : QString());
        lines.append(line.join(u'\t'));
    }
    return lines.join(u'\n');
}

void table_tools::copy() const
{
    const QString text = copy_text();
    // An empty result leaves the clipboard as it was.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

QString table_tools::clipped_text(QPoint pos) const
{
    const QModelIndex index = view_->indexAt(pos);
    if (!index.isValid())
        return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return {};
    // A cell's own font, such as a bold one, changes the width and so goes before the view's.
    const QVariant font = index.data(Qt::FontRole);
    const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : view_->font());
    // The item delegate keeps a margin on both sides of the text.
    const int margin = view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1;
    // A line break counts as cut at any width. Otherwise the margins are added: with a margin of
    // 3, a text of 100 pixels needs 106 and is cut in a column of 105.
    const bool cut =
      text.contains(u'\n') || metrics.horizontalAdvance(text) + 2 * margin > view_->visualRect(index).width();
    return cut ? text : QString();
}

void table_tools::fit_columns()
{
    // Set for a direct call too, so that the automatic fit does not later override these widths or
    // those the user has dragged.
    fitted_ = true;
    QHeaderView& header = *view_->horizontalHeader();
    const int widest = view_->fontMetrics().averageCharWidth() * widest_fitted_chars;
    for (int c = 0; c < header.count(); ++c) {
        // Hidden columns and those with another resize mode, such as stretched or fixed ones, keep
        // their width.
        if (header.isSectionHidden(c) || header.sectionResizeMode(c) != QHeaderView::Interactive)
            continue;
        // The contents are judged on the rows Qt samples (the header's resize precision), not on every row.
        view_->resizeColumnToContents(c);
        // At 7 pixels per average character the limit is 420. A title that needs more than the
        // limit still gets its full width.
        if (header.sectionSize(c) > widest)
            header.resizeSection(c, std::max(widest, header.sectionSizeHint(c)));
    }
}

// Runs from the first show, a model reset and inserted rows, whichever completes the conditions
// last; fitting an empty table would use up the one fit on the titles alone.
void table_tools::fit_when_rows_come()
{
    if (shown_ && !fitted_ && view_->model() && view_->model()->rowCount() > 0)
        fit_columns();
}

bool table_tools::show_context_menu(QPoint global_pos)
{
    // A window that brings its own menu (Qt::CustomContextMenu) adds copy_action() to it where it fits.
    if (view_->contextMenuPolicy() != Qt::DefaultContextMenu)
        return false;
    QMenu menu(view_);
    // Disabled while there is nothing to copy, and enabled again after the menu closes, because
    // the same action can stand in a window's own menu.
    copy_->setEnabled(!copy_text().isEmpty());
    menu.addAction(copy_);
    menu.exec(global_pos);
    copy_->setEnabled(true);
    return true;
}

bool table_tools::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            // Accepting the override keeps a shortcut elsewhere in the window from taking the
            // keys; they then arrive as a KeyPress, and only that one copies.
            if (watched == view_ && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
                if (event->type() == QEvent::KeyPress)
                    copy();
                event->accept();
                return true;
            }
            break;
        case QEvent::ToolTip:
            if (watched == view_->viewport()) {
                const auto* help = static_cast<QHelpEvent*>(event);
                const QString text = clipped_text(help->pos());
                // Where the text fits, the event goes on, so a tooltip the model supplies can
                // still appear.
                if (!text.isEmpty()) {
                    QToolTip::showText(
                      help->globalPos(), text, view_->viewport(), view_->visualRect(view_->indexAt(help->pos())));
                    return true;
                }
            }
            break;
        case QEvent::ContextMenu:
            if (show_context_menu(static_cast<QContextMenuEvent*>(event)->globalPos()))
                return true;
            break;
        case QEvent::Show:
            // Only the first show counts; hiding and showing the view again does not fit it anew.
            if (watched == view_ && !shown_) {
                shown_ = true;
                fit_when_rows_come();
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zr
