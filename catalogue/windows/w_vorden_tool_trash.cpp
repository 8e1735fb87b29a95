/*
 * Shows the deleted catalogue entries above the catalogue's change log and lets the user restore,
 * destroy or take back what they list. Each grid has a parallel vector, rows_ for dw_1 and
 * log_rows_ for dw_2, and grid row r is element r - 1, so both must change together. Database work
 * runs inside a short-lived catalogue_action; the read functions append a page from the key of the
 * last row shown, and the commands then tell the other catalogue windows. reading_ is shared by
 * the scroll handlers and the functions that fill the grids, so that rows coming in do not ask for
 * further pages.
 */
#include "catalogue/windows/w_vorden_tool_trash.h"

#include "catalogue/logic/catalogue_names.h"
#include "catalogue/logic/commands/catalogue_changes.h"
#include "catalogue/logic/journal_labels.h"
#include "catalogue/logic/user_rights.h"
#include "catalogue/windows/catalogue_action.h"
#include "catalogue/windows/commands/undo_command.h"
#include "catalogue/windows/open_catalogue_windows.h"
#include "host/change_notices.h"
#include "host/host_components.h"
#include "platform/core/grid.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/dw_control.h"
#include "platform/ui/notice_title.h"
#include "platform/ui/services.h"

#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// The column order is what show_bin relies on: it appends its six values by position. The object
// is static because the window hands its address to dw_1, so it has to stay alive as long as any
// such window.
const data_object& d_vorden_tool_trash()
{
    static const data_object o{ u"d_vorden_tool_trash"_s,
                                { { u"sql_id"_s, column_type::text, 100, u"名称"_s },
                                  { u"parenid"_s, column_type::text, 100, u"原上级目录"_s },
                                  { u"sql_qx"_s, column_type::text, 10, u"类别"_s },
                                  { u"deleted_by"_s, column_type::text, 20, u"删除人"_s },
                                  { u"deleted_at"_s, column_type::text, 19, u"删除时间"_s },
                                  { u"design_rows"_s, column_type::integer, 10, u"设计行数"_s } },
                                {},
                                {},
                                {},
                                {},
                                {} };
    return o;
}

// Five text columns, filled by position in show_log, both by its append and by its loop over the
// cells; a column added here needs a value in both places.
const data_object& d_vorden_tool_log()
{
    static const data_object o{ u"d_vorden_tool_log"_s,
                                { { u"log_time"_s, column_type::text, 19, u"时间"_s },
                                  { u"user_code"_s, column_type::text, 20, u"用户"_s },
                                  { u"command"_s, column_type::text, 20, u"操作"_s },
                                  { u"entry"_s, column_type::text, 100, u"项目"_s },
                                  { u"change"_s, column_type::text, 600, u"内容"_s } },
                                {},
                                {},
                                {},
                                {},
                                {} };
    return o;
}

// More rows than a screen holds, so that the list can be scrolled to its end and ask for the next page.
constexpr long rows_beyond_screen = 20;

// The list's view keeps its place while rows come in under one reset.
class kept_scrolling
{
public:
    // bar_ has to be declared before value_, because members are initialised in declaration order
    // and value_ is read through bar_.
    explicit kept_scrolling(dw_control& list)
      : bar_(list.table()->verticalScrollBar())
      , value_(bar_->value())
    {
    }
    // Puts the old position back, cut to the new end: a saved 40 with a maximum of 25 becomes 25.
    ~kept_scrolling() { bar_->setValue(std::min(value_, bar_->maximum())); }
    // A copy would set the bar a second time when it is destroyed, so each object stands for one
    // fill of one list.
    kept_scrolling(const kept_scrolling&) = delete;
    kept_scrolling& operator=(const kept_scrolling&) = delete;

private:
    QScrollBar* bar_;
    int value_;
};

} // namespace

// Builds and wires the controls but reads nothing; the first pages come with on_open. The handlers
// look up the chosen rows when they run, so they act on the choice as it is at the click.
w_vorden_tool_trash::w_vorden_tool_trash(host_context& context)
  : host_window(u"w_vorden_tool_trash"_s, context)
{
    set_title(u"回收站"_s);
    set_design_geometry(0, 0, 2400, 1600);
    set_icon(u"Window!"_s);
    dw_1_ = add<dw_control>(u"dw_1"_s);
    dw_1_->move(0, 0);
    dw_1_->resize(2400, 640);
    dw_1_->set_dataobject(&d_vorden_tool_trash());
    dw_1_->on_clicked = [this](long row) { choose(row); };
    // Several entries are restored at once: Ctrl and Shift with a click choose more than one.
    dw_1_->table()->setSelectionBehavior(QAbstractItemView::SelectRows);
    dw_1_->table()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cb_1_ = add<cb_control>(u"cb_1"_s, u"还原(&R)"_s);
    cb_1_->move(10, 660);
    cb_1_->resize(350, 90);
    cb_1_->on_clicked = [this] { restore_rows(chosen_rows()); };
    cb_2_ = add<cb_control>(u"cb_2"_s, u"清空(&E)"_s);
    cb_2_->move(370, 660);
    cb_2_->resize(350, 90);
    cb_2_->on_clicked = [this] { empty(); };
    sle_1_ = add<sle_control>(u"sle_1"_s);
    sle_1_->move(730, 660);
    sle_1_->resize(440, 90);
    // Enter in the filter applies it, as 筛选 does.
    connect(sle_1_->edit(), &QLineEdit::returnPressed, this, [this] { (void)reload(); });
    cb_3_ = add<cb_control>(u"cb_3"_s, u"筛选(&L)"_s);
    cb_3_->move(1180, 660);
    cb_3_->resize(320, 90);
    cb_3_->on_clicked = [this] { reload(); };
    cb_4_ = add<cb_control>(u"cb_4"_s, u"更早的记录"_s);
    cb_4_->move(1510, 660);
    cb_4_->resize(350, 90);
    cb_4_->on_clicked = [this] { read_more_log(); };
    cb_5_ = add<cb_control>(u"cb_5"_s, u"撤销此修改(&U)"_s);
    cb_5_->move(1870, 660);
    cb_5_->resize(470, 90);
    cb_5_->on_clicked = [this] { undo_logged(chosen_log_); };
    dw_2_ = add<dw_control>(u"dw_2"_s);
    dw_2_->move(0, 770);
    dw_2_->resize(2400, 830);
    dw_2_->set_dataobject(&d_vorden_tool_log());
    dw_2_->table()->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A click only notes the row. Whether it still names a log row is checked in undo_logged, and
    // 0 stands for no choice.
    dw_2_->on_clicked = [this](long row) { chosen_log_ = row; };
    follow_scrolling(dw_1_);
    follow_scrolling(dw_2_);
}

// Asks for the next page when the bar arrives at its end. Both lists share one reading_, so a read
// for one also holds back the other.
void w_vorden_tool_trash::follow_scrolling(dw_control* list)
{
    QScrollBar* bar = list->table()->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, list, bar](int value) {
        // A move that stops short of the end is ignored, and so is one made by the code itself
        // while it fills or rewinds a list.
        if (value < bar->maximum() || reading_)
            return;
        if (list == dw_1_)
            read_more_bin();
        else
            read_more_log();
    });
}

// The rows are read before the columns are sized, since the widths are measured from the contents.
void w_vorden_tool_trash::on_open()
{
    host().host().centerwindowx(*this);
    cb_2_->button()->setEnabled(is_administrator(text_of(host().dg_right1)));
    reload();
    dw_1_->table()->resizeColumnsToContents();
    dw_2_->table()->resizeColumnsToContents();
}

// The upper list keeps its height and the log takes what is left below its top edge. With dw_2 at
// 770, a workspace height of 1600 leaves 830, and one of 700 gives 0 rather than a negative
// height.
void w_vorden_tool_trash::on_resize()
{
    dw_1_->resize(workspace_width(), dw_1_->height());
    dw_2_->resize(workspace_width(), std::max(0, workspace_height() - dw_2_->y()));
}

// Tells by name whether each list has a further page; other names go on to the base class.
QJsonValue w_vorden_tool_trash::instance_var(const QString& name) const
{
    if (name == u"more_bin"_s)
        return more_bin_;
    if (name == u"more_log"_s)
        return more_log_;
    return library_window::instance_var(name);
}

// Sizes a page from the view as it is now, so a taller window reads more. A viewport of 300 with
// rows of 30 gives 10 full rows, 1 for a row partly in view and 20 beyond, 31 in all. The lower
// bound of 1 keeps the division from meeting a zero row height.
long w_vorden_tool_trash::page_rows(const dw_control& list) const
{
    const QTableView* view = list.table();
    const int row_height = std::max(1, view->verticalHeader()->defaultSectionSize());
    return long(view->viewport()->height() / row_height) + 1 + rows_beyond_screen;
}

// Without a connection it returns before anything is cleared, so the lists, the filter and the
// choice stay as they were.
bool w_vorden_tool_trash::reload()
{
    catalogue_action action(host());
    if (!action.connected())
        return false;
    const bool read = read_first_pages(action);
    (void)action.rollback();
    (void)action.finish();
    return read;
}

void w_vorden_tool_trash::refresh_after_change()
{
    (void)reload();
}

// Starts both lists over on the caller's action. The bin is read first, and if that fails the log
// is not read and stays empty; the choice is set in either case.
bool w_vorden_tool_trash::read_first_pages(catalogue_action& action)
{
    // Needed before any row is shown, because show_bin and show_log both put this label in place
    // of the root's stored name.
    root_label_ = log_root_label(action.sqlca());
    // The filter is fixed here and used for later pages too, so text typed since then does not mix
    // two filters in one list; it counts from the next reload.
    filter_ = { QDateTime(), sle_1_->text().trimmed(), true };
    {
        // The newest pages are shown from their top; moving there asks for no page.
        const QScopedValueRollback<bool> quiet(reading_, true);
        // The bars go to the top while the old rows are still there. A scroll bar signals only a
        // changed value, so clearing the rows afterwards leaves it at its start without a signal.
        dw_1_->table()->scrollToTop();
        dw_2_->table()->scrollToTop();
    }
    dw_1_->data().reset();
    rows_.clear();
    more_bin_ = true;
    dw_2_->data().reset();
    log_rows_.clear();
    chosen_log_ = 0;
    // Both keys belong to the old rows and filter. Without them read_log_page starts from the
    // newest row again.
    newest_.reset();
    oldest_.reset();
    more_log_ = true;
    const bool read = read_bin_page(action) && read_log_page(action);
    // Keeps the chosen row number within the rows just read: 7 with 4 rows becomes 4. An empty bin
    // gives 1, which names no row and so leaves the restore button disabled.
    choose(std::min(std::max(chosen_, 1L), std::max(dw_1_->data().row_count(), 1L)));
    return read;
}

// Appends the page that follows the last row held, or the first page when rows_ is empty. On
// failure more_bin_ and the rows are left alone, so scrolling to the end again can retry.
bool w_vorden_tool_trash::read_bin_page(catalogue_action& action)
{
    const long wanted = page_rows(*dw_1_);
    const auto page =
      read_trash_page(action.sqlca(), rows_.empty() ? std::nullopt : std::optional(key_of(rows_.back())), wanted + 1);
    if (!page) {
        app_messages().show(notice_title(), page.error());
        return false;
    }
    // With 31 wanted, 32 are asked for. If 32 come, the last is dropped and read again as the
    // first of the next page; 31 or fewer mean the end is reached.
    std::vector<trash_row> rows = std::move(page.value());
    // One row beyond the page says whether another page follows, without a count of the whole bin.
    more_bin_ = long(rows.size()) > wanted;
    if (more_bin_)
        rows.pop_back();
    // The rows are shown before they are moved into rows_, as the move may leave their texts
    // empty.
    show_bin(rows);
    rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    return true;
}

// Works as read_bin_page does, but continues from oldest_, which is unset for a first page.
bool w_vorden_tool_trash::read_log_page(catalogue_action& action)
{
    const long wanted = page_rows(*dw_2_);
    const auto page = zr::read_log_page(action.sqlca(), filter_, oldest_, wanted + 1);
    if (!page) {
        app_messages().show(notice_title(), page.error());
        return false;
    }
    std::vector<log_row> rows = std::move(page.value());
    more_log_ = long(rows.size()) > wanted;
    if (more_log_)
        rows.pop_back();
    // An empty page leaves both keys as they are. newest_ is taken from the first page alone,
    // since the later pages hold older rows, while oldest_ moves down with each page.
    if (!rows.empty()) {
        if (!newest_)
            newest_ = key_of(rows.front());
        oldest_ = key_of(rows.back());
    }
    show_log(rows, log_place::below);
    cb_4_->button()->setEnabled(more_log_);
    return true;
}

// Adds what was logged since newest_ without discarding older pages already read; oldest_ stays,
// because the lower end does not change. With no newest_ there is nothing to compare with, so a
// page is read in the usual way.
bool w_vorden_tool_trash::read_newer_log(catalogue_action& action)
{
    if (!newest_)
        return read_log_page(action);
    const long wanted = page_rows(*dw_2_);
    const auto rows = read_log_newer(action.sqlca(), filter_, *newest_, wanted);
    if (!rows) {
        app_messages().show(notice_title(), rows.error());
        return false;
    }
    // Putting just a part on top would leave a gap between the new rows and the old ones.
    // Everything is therefore dropped, with the chosen row, whose number would now mean another
    // entry.
    if (long(rows->size()) > wanted) {
        // More came meanwhile than a page: the newest page, from the start again.
        dw_2_->data().reset();
        log_rows_.clear();
        chosen_log_ = 0;
        newest_.reset();
        oldest_.reset();
        return read_log_page(action);
    }
    if (!rows->empty())
        newest_ = key_of(rows->front());
    show_log(*rows, log_place::on_top);
    return true;
}

void w_vorden_tool_trash::show_bin(const std::vector<trash_row>& rows)
{
    grid& g = dw_1_->data();
    // Rows coming in move the bar; that asks for no page.
    const QScopedValueRollback<bool> quiet(reading_, true);
    // The order of these locals matters, as they are destroyed in reverse: first the grid's reset
    // ends, then the old scroll position is put back, and last reading_ gets its earlier value, so
    // the move back asks for no page.
    const kept_scrolling kept(*dw_1_);
    const grid::reset_scope adding(g);
    // Only the cell shows the root's label. rows_ keeps the stored parent name, which restore_rows
    // needs for its notices.
    for (const trash_row& r : rows)
        g.append_retrieved({ r.entry,
                             r.parent == root_sql_id() ? root_label_ : r.parent,
                             r.kind,
                             r.deleted_by,
                             r.deleted_at,
                             r.design_rows });
}

// Fills dw_2 and log_rows_ at the same end, so that a row number still finds its log row. The
// caller passes the rows newest first and updates the keys itself.
void w_vorden_tool_trash::show_log(const std::vector<log_row>& rows, log_place place)
{
    if (rows.empty())
        return;
    grid& g = dw_2_->data();
    const QScopedValueRollback<bool> quiet(reading_, true);
    const kept_scrolling kept(*dw_2_);
    const grid::reset_scope adding(g);
    // Rows for the top go in at 1, 2, 3 and so on, which keeps their order; inserting each at 1
    // would turn it round. If row 2 was chosen and 3 rows come in above, the choice becomes 5.
    long at = 1;
    if (place == log_place::below)
        log_rows_.insert(log_rows_.end(), rows.begin(), rows.end());
    else
        log_rows_.insert(log_rows_.begin(), rows.begin(), rows.end());
    // The row chosen stays the one chosen when rows come in above it.
    if (place == log_place::on_top && chosen_log_ > 0)
        chosen_log_ += long(rows.size());
    for (const log_row& r : rows) {
        // The grid gets the readable text, while log_rows_ keeps the row as read, from which
        // undo_logged makes its plan.
        const log_text shown = log_row_text(r, root_label_);
        if (place == log_place::below) {
            g.append_retrieved({ r.time, r.user, shown.command, shown.entry, shown.change });
            continue;
        }
        const long row = g.insert_row(at++);
        const QVariant cells[] = { r.time, r.user, shown.command, shown.entry, shown.change };
        for (int c = 0; c < 5; ++c)
            g.set_item(row, c + 1, cells[c]);
    }
}

// Reads one further page on an action of its own.
void w_vorden_tool_trash::read_more_bin()
{
    // The test for more rows comes first, so returning there leaves reading_ untouched. If
    // reading_ was already set, the exchange changes nothing and whoever set it clears it. From
    // here the flag is held until the end, also while an error box is up; show_bin only puts it
    // back to true.
    if (!more_bin_ || std::exchange(reading_, true))
        return;
    {
        catalogue_action action(host());
        if (action.connected()) {
            (void)read_bin_page(action);
            (void)action.rollback();
            (void)action.finish();
        }
    }
    enable_restore();
    reading_ = false;
}

void w_vorden_tool_trash::read_more_log()
{
    if (!more_log_ || std::exchange(reading_, true))
        return;
    {
        catalogue_action action(host());
        if (action.connected()) {
            (void)read_log_page(action);
            (void)action.rollback();
            (void)action.finish();
        }
    }
    reading_ = false;
}

// Used by clicks and by code that has changed the list, so that the button is decided again with
// each choice. The number may lie outside the list, and its users check it.
void w_vorden_tool_trash::choose(long r)
{
    chosen_ = r;
    enable_restore();
}

// The range check covers an empty bin, where chosen_ is still 1.
void w_vorden_tool_trash::enable_restore()
{
    // Offered when any of the chosen rows may come back; the others are refused one by one, and said.
    bool any = false;
    for (const long r : chosen_rows())
        any =
          any || (r >= 1 && r <= long(rows_.size()) &&
                  may_restore(rows_[size_t(r - 1)].designer, text_of(host().cadre_code), text_of(host().dg_right1)));
    cb_1_->button()->setEnabled(any);
}

void w_vorden_tool_trash::restore(long r)
{
    restore_rows({ r });
}

// Gives one-based rows in ascending order, whatever order they were selected in: view rows 4 and 1
// become 2 and 5. With fewer than two selected the row last chosen counts, which also covers a
// choice made by code without a selection.
std::vector<long> w_vorden_tool_trash::chosen_rows() const
{
    std::vector<long> rows;
    for (const QModelIndex& i : dw_1_->table()->selectionModel()->selectedRows())
        rows.push_back(long(i.row()) + 1);
    std::sort(rows.begin(), rows.end());
    if (rows.size() < 2)
        return { chosen_ };
    return rows;
}

// Expects ascending rows without repeats, since each number is corrected by the count of rows
// already removed above it. Numbers outside the list are dropped first. A failure ends the loop,
// but entries restored before it are still reported and announced.
void w_vorden_tool_trash::restore_rows(std::vector<long> rows)
{
    std::erase_if(rows, [this](long r) { return r < 1 || r > long(rows_.size()); });
    if (rows.empty())
        return;
    host_components& components = host().host();
    // Lends the host's tree sort to the restore. It holds components by reference, so it must not
    // be used after this call.
    const tree_sort_fn host_tree_sort = [&components](grid& worker) {
        return components.f_tree_sort(worker, u"sql_id"_s, u"parenid"_s, u"sql_nono"_s);
    };
    std::vector<trash_row> restored;
    QStringList refused;
    QString failed;
    {
        catalogue_action action(host());
        if (!action.connected())
            return;
        // In the list's order, the latest deleted first: a folder deleted after its entries comes back before them.
        long gone = 0;
        // For rows 2, 3 and 5: when 2 leaves the list, 3 is found at 2; if that one is refused and
        // stays, 5 is found at 4.
        for (auto it = rows.begin(); it != rows.end() && failed.isNull(); ++it) {
            const long r = *it - gone;
            // A copy, because the element may be erased below while its names are still needed for
            // the messages and notices.
            const trash_row chosen = rows_[size_t(r - 1)];
            // The rights are decided again under the lock, on the bin row as it is then: the button only follows
            // them. Each entry is its own unit: one that cannot come back keeps none of the others out.
            const restore_outcome o = restore_from_trash(action.sqlca(),
                                                         chosen.trash_id,
                                                         { text_of(host().cadre_code), text_of(host().dg_right1) },
                                                         worker_,
                                                         host_tree_sort);
            // Restored, or gone meanwhile: the row leaves the list either way.
            if (o.end == restore_end::done || o.end == restore_end::gone) {
                (void)dw_1_->data().delete_row(r);
                rows_.erase(rows_.begin() + (r - 1));
                ++gone;
            }
            // An entry that was gone is reported with the refusals, although its row has been
            // removed. With several rows each refusal starts with the entry's name, as one box
            // lists them all.
            if (o.end == restore_end::done)
                restored.push_back(chosen);
            else if (o.end == restore_end::failed)
                failed = o.error;
            else
                refused.append(rows.size() == 1 ? restore_refusal_text(o.end)
                                                : chosen.entry + u"："_s + restore_refusal_text(o.end));
        }
        choose(std::min(rows.front(), std::max(long(rows_.size()), 1L)));
        dw_1_->table()->clearSelection();
        // Reads just the newer log rows, so the older pages the user has scrolled through stay in
        // place.
        if (!restored.empty())
            (void)read_newer_log(action);
        (void)action.rollback();
        (void)action.finish();
    }
    // The results are told after the action's block has ended, so these boxes do not keep it open
    // while they wait for the user.
    if (!failed.isNull())
        show_not_changed(failed);
    if (!refused.isEmpty())
        app_messages().show(notice_title(), refused.join(u'\n'));
    if (restored.empty())
        return;
    // What a delete said in the status line ("可在回收站还原") is no longer true of what came back.
    app_messages().status(restored.size() == 1 ? u"已还原 %1"_s.arg(restored.front().entry)
                                               : u"已还原 %1 项"_s.arg(qsizetype(restored.size())));
    // The open catalogue is refreshed once for the whole batch and led to the first entry
    // restored; the parent is passed only when that entry is the sole one. The notices below go
    // out one for each entry.
    refresh_open_catalogue(host(), restored.front().entry, restored.size() == 1 ? restored.front().parent : QString());
    for (const trash_row& r : restored)
        announce_change(host(), restored_entry_change(r.entry, r.parent, r.kind));
}

// Row 0, which the button passes when nothing is chosen, fails the range check and brings the
// request to choose a row.
void w_vorden_tool_trash::undo_logged(long r)
{
    if (r < 1 || r > long(log_rows_.size())) {
        app_messages().show(notice_title(), u"请先在修改记录中选择要撤销的一行。"_s);
        return;
    }
    // The plan is made before the reload further down, which replaces log_rows_, so that r would
    // no longer name the same change. The texts and notices at the end come from the plan.
    const undo_plan plan = plan_undo(log_rows_[size_t(r - 1)]);
    if (plan.action == undo_action::none) {
        app_messages().show(notice_title(), u"这一项修改不能撤销。"_s);
        return;
    }
    undo_outcome o;
    {
        catalogue_action action(host());
        if (!action.connected())
            return;
        // A change in the log may be anyone's.
        o = take_back(host(), action, plan, worker_, true);
        (void)action.rollback();
        (void)action.finish();
    }
    if (o.end == undo_end::failed) {
        show_not_changed(o.error);
        return;
    }
    if (o.end != undo_end::done) {
        app_messages().show(notice_title(), undo_refusal_text(plan, o));
        return;
    }
    app_messages().status(undo_done_text(plan));
    // The reverse change is in the log, and may have put an entry into the bin or taken one out.
    (void)reload();
    refresh_open_catalogue(host(), taken_back_reveal(plan));
    announce_change(host(), taken_back_change(plan));
}

// Works in two actions with the question between them, so none is open while the user decides. The
// ids read by the first are handed to the second.
void w_vorden_tool_trash::empty()
{
    // The button is an administrator's; the check stands for a window opened before the rights changed.
    if (!is_administrator(text_of(host().dg_right1)))
        return;
    // The question counts the bin as it is now, and only what it counted is destroyed.
    std::vector<QString> ids;
    {
        catalogue_action action(host());
        if (!action.connected())
            return;
        auto counted = read_trash_ids(action.sqlca());
        if (counted)
            ids = std::move(counted.value());
        else
            app_messages().show(notice_title(), counted.error());
        // Others have emptied the bin while this window still lists rows: the lists are read
        // again, and no question follows because ids is empty.
        if (counted && ids.empty() && !rows_.empty())
            (void)read_first_pages(action);
        (void)action.rollback();
        (void)action.finish();
    }
    if (ids.empty())
        return;
    const qsizetype asked = qsizetype(ids.size());
    if (!app_messages().confirm(notice_title(), u"回收站里的 %1 项将被永久删除，不能恢复。确定要清空吗？"_s.arg(asked)))
        return;
    // Left unset until the second action has a connection; without one the function returns, so
    // the code after the block finds a result.
    std::optional<zr::result<long long>> emptied;
    {
        catalogue_action action(host());
        if (!action.connected())
            return;
        emptied.emplace(empty_trash(action.sqlca(), ids, text_of(host().cadre_code)));
        // The lists are replaced only on success; after a failure they stay as they were shown.
        if (*emptied) {
            // What stayed or came since is the bin now: its first page, and the emptying's log row on top.
            dw_1_->data().reset();
            rows_.clear();
            (void)read_bin_page(action);
            // The old row number belonged to the list just dropped, so the choice returns to the
            // first row.
            choose(1);
            (void)read_newer_log(action);
        }
        (void)action.rollback();
        (void)action.finish();
    }
    if (!*emptied) {
        show_not_changed(emptied->error());
        return;
    }
    // What the last delete said ("可在回收站还原") is no longer true: the status line says what the emptying did.
    app_messages().status(u"已清空回收站，永久删除 %1 项"_s.arg(**emptied));
    // If 5 were asked about and 4 destroyed, the box says that 1 had been restored or removed by
    // others meanwhile.
    if (**emptied < asked)
        app_messages().show(
          notice_title(),
          u"有 %1 项在此期间已被别人还原或清除，永久删除的是其余的 %2 项。"_s.arg(asked - **emptied).arg(**emptied));
}

} // namespace zr
