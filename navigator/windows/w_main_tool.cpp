/*
 * Reads the catalogue's folders into a hidden grid, hangs them into a tree and shows the chosen
 * folder's description beside it. Opening and a relevant change go through the same read:
 * retrieve, lay out, build the tree, reorder the grid. items_ maps folder keys to tree handles and
 * is emptied and filled together with the tree, while stale_ marks that the last read did not
 * complete. A refresh saves the user's place as keys before the read and restores it afterwards. A
 * double-click passes the folder to the host through dg_maininformation.
 */
#include "navigator/windows/w_main_tool.h"

#include "host/connection_steps.h"
#include "host/db_action.h"
#include "host/host_components.h"
#include "host/host_context.h"
#include "navigator/logic/d_main_tool.h"
#include "navigator/logic/main_tool_logic.h"
#include "navigator/logic/navigator_statements.h"
#include "navigator/windows/main_tool_panes.h"
#include "platform/core/settings_keys.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/dw_control.h"
#include "platform/ui/look.h"
#include "platform/ui/notice_title.h"
#include "platform/ui/services.h"
#include "platform/ui/three_panes.h"
#include "platform/ui/tree_control.h"
#include "resources/resources.h"

#include <QFrame>
#include <QPalette>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

using col = main_tool_column;

void set_text_colors(QWidget* w, const QColor& text, const QColor& background)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Base, background);
    w->setPalette(p);
}

// Grid rows count from 1 and the vector from 0, so grid row r lands at r - 1; the layout's indexes
// rely on that.
std::vector<main_tool_folder_row> folder_rows(const grid& g)
{
    std::vector<main_tool_folder_row> rows;
    rows.reserve(size_t(g.row_count()));
    for (long r = 1; r <= g.row_count(); ++r)
        rows.push_back({ g.text(r, col::sql_id), g.text(r, col::parenid), g.text(r, col::sql_nono) });
    return rows;
}

// The grid's rows in the given order (0-based indexes), as if it had been sorted so.
void reorder_rows(grid& g, const std::vector<int>& order)
{
    // The values are copied out before the reset empties the grid. With order {2, 0, 1}, index 2
    // reads grid row 3, which becomes row 1; a row absent from order would be lost.
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(order.size());
    for (int r : order) {
        std::vector<QVariant> values;
        for (int c = 1; c <= g.column_count(); ++c)
            values.push_back(g.item(r + 1, c));
        rows.push_back(std::move(values));
    }
    const grid::reset_scope reordering(g);
    g.reset();
    for (auto& values : rows)
        g.append_retrieved(std::move(values));
}

} // namespace

w_main_tool::w_main_tool(host_context& context)
  : host_window(u"w_main_tool"_s, context)
{
    set_title(u"决策支持系统管理"_s);
    set_design_geometry(832, 356, 2848, 1204);
    set_opens_maximised(true);
    set_icon(u"Window!"_s);
    setWindowIcon(resources::picture(u"Window!"_s));
    const QFont song = look::font(u"宋体"_s, 9);
    const QColor dark_red = look::color(128);

    mle_1 = add<mle_control>(u"mle_1"_s);
    mle_1->move(1856, 0);
    mle_1->resize(489, 612);
    mle_1->set_tab_order(2);
    mle_1->set_font(song);
    mle_1->set_colors(dark_red, look::button_face());
    mle_1->edit()->setLineWrapMode(QPlainTextEdit::NoWrap);
    mle_1->edit()->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    st_splitx = host().host().create_uo_splitx(*this, u"st_splitx"_s);
    st_splitx->move(1847, 0);
    st_splitx->resize(18, 248);
    st_splitx->widget()->setCursor(Qt::SizeHorCursor);

    // The grid stays hidden: it holds the folder rows that the tree and the description box are
    // filled from.
    dw_1 = add<dw_control>(u"dw_1"_s);
    dw_1->move(5, 0);
    dw_1->resize(2757, 492);
    dw_1->set_tab_order(20);
    dw_1->set_visible(false);

    // tv_1 is made after the other two panes, so on_resize can test it alone to know that all
    // three exist.
    tv_1 = add<tree_control>(u"tv_1"_s);
    tv_1->resize(1847, 612);
    tv_1->set_tab_order(10);
    tv_1->view()->setFont(song);
    set_text_colors(tv_1->view(), dark_red, look::button_face());
    tv_1->view()->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    tv_1->set_pictures(main_tool_tree_pictures());
    tv_1->on_clicked = [this](long h) { tv_1_clicked(h); };
    tv_1->on_dclicked = [this](long h) { tv_1_doubleclicked(h); };
    // A double-click on a folder opens the query window; folding the folder as well would change the tree the user
    // comes back to.
    tv_1->view()->setExpandsOnDoubleClick(false);
}

void w_main_tool::on_open()
{
    (void)read_and_show(true);
}

bool w_main_tool::read_and_show(bool tell)
{
    // Set before the first early return, so every failure leaves it true; it is cleared once the
    // new tree stands.
    stale_ = true;
    db_action action(host(), system_database_section, u"没能与知识库联接上！"_s);
    if (!action.connected())
        return false;
    // An unreadable catalogue is said so, rather than shown as a catalogue without folders.
    if (const status loaded = load_folders(action.sqlca()); !loaded) {
        // The read is finished before the message is shown, and the tree is emptied so that no
        // folders of an earlier read stay on screen.
        finish_read(action);
        clear_tree();
        if (tell)
            app_messages().show(notice_title(), loaded.error());
        return false;
    }
    const main_tool_folder_layout layout = lay_out_main_tool_folders(folder_rows(dw_1->data()));
    if (layout.missing_parent_row > 0) {
        finish_read(action);
        clear_tree();
        if (tell)
            app_messages().show(main_tool_missing_parent_title(),
                                main_tool_missing_parent_text(layout.missing_parent_row));
        return false;
    }
    build_tree(layout);
    finish_read(action);
    stale_ = false;
    return true;
}

void w_main_tool::data_changed(const data_change& change)
{
    // A tree that failed to read shows nothing to compare with: any change to the table may mend it.
    const bool touches = stale_ ? main_tool_table_changed(change)
                                : main_tool_change_touches(change, [this](const QString& key) { return shows(key); });
    if (!touches)
        return;
    // The place is taken before the read because read_and_show replaces the tree. Renamed keys are
    // swapped at once, so a folder renamed from A to B is looked up as B. The argument !stale_ is
    // evaluated before the call sets the flag: the first failure is told, repeats are silent.
    const main_tool_tree_place place = renamed_place(tree_place(), change);
    // A catalogue that cannot be shown is said once, not again after every change made while it stays so.
    if (read_and_show(!stale_))
        take_place(place);
}

status w_main_tool::load_folders(transaction& sqlca)
{
    dw_1->set_dataobject(&d_main_tool());
    dw_1->data().set_transaction(&sqlca);
    // A negative result is a failure; 0 rows is not, and the name is still read.
    if (dw_1->data().retrieve() < 0)
        return fail(dw_1->data().last_error());
    const bound_sql system_name = navigator_sql::system_name(sqlca.sql_dialect());
    const auto name = sqlca.select_row(system_name.sql, system_name.values);
    // No record, a failed read and an empty text all leave the organisation unnamed.
    host_context& h = host();
    h.system_name = (name && name->has_value()) ? (*name)->value(0).toString() : QString();
    if (text_of(h.system_name).isEmpty())
        h.system_name = main_tool_default_system_name();
    return ok_status();
}

void w_main_tool::build_tree(const main_tool_folder_layout& layout)
{
    // The grid must stay in retrieval order through both loops, because paths, entry rows and
    // handle_of_row are all indexed by it; the reordering therefore comes after them.
    grid& g = dw_1->data();
    for (long r = 1; r <= g.row_count(); ++r)
        g.set_item(r, col::path, layout.paths[size_t(r - 1)]);
    const std::vector<main_tool_tree_entry> entries = main_tool_tree_entries(layout);

    tv_1->set_redraw(false);
    clear_tree();
    const long root = tv_1->insert_item_last(0, text_of(host().system_name), 1);
    items_.insert(main_tool_root_id(), root);
    // An entry comes after its parent, so the parent's handle is known by then: an entry for row 4
    // with parent 1 hangs below handle_of_row[1], one with parent -1 below the root item.
    std::vector<long> handle_of_row(size_t(g.row_count()), 0);
    for (const main_tool_tree_entry& e : entries) {
        const long parent = e.parent < 0 ? root : handle_of_row[size_t(e.parent)];
        const QString key = g.text(e.row + 1, col::sql_id);
        handle_of_row[size_t(e.row)] = tv_1->insert_item_last(parent, key, e.picture);
        // A key met twice is found where the grid finds it, at its first row.
        if (!items_.contains(key))
            items_.insert(key, handle_of_row[size_t(e.row)]);
    }
    // From here on a tree item and its grid row are matched by sql_id, as show_description does,
    // not by the row numbers used above.
    reorder_rows(g, layout.order);
    tv_1->set_redraw(true);
    tv_1->expand_all(root);
}

void w_main_tool::clear_tree()
{
    // The handles are dropped together with the items they point to, so shows() cannot report a
    // folder of a deleted tree.
    items_.clear();
    if (const long first = tv_1->first_item(); first != 0)
        tv_1->delete_item(first);
}

QString w_main_tool::key_of(long handle) const
{
    // The root item is labelled with the organisation's name, which is no key, so it is recognised
    // by its handle.
    return handle == tv_1->first_item() ? main_tool_root_id() : tv_1->label(handle);
}

long w_main_tool::item_of(const QString& key) const
{
    return items_.value(key, 0);
}

bool w_main_tool::shows(const QString& key) const
{
    return items_.contains(key);
}

main_tool_tree_place w_main_tool::tree_place() const
{
    main_tool_tree_place place;
    // Walks upwards from the current item: for folder B below A the chain is B, A, root key, the
    // order in which main_tool_current_after tries them.
    for (long h = tv_1->current_item(); h != 0; h = tv_1->parent_item(h))
        place.current_chain.push_back(key_of(h));
    for (auto it = items_.cbegin(); it != items_.cend(); ++it)
        if (!tv_1->expanded(it.value()))
            place.closed.push_back(it.key());
    return place;
}

void w_main_tool::take_place(const main_tool_tree_place& place)
{
    tv_1->set_redraw(false);
    // build_tree left everything expanded, so just the closed folders need work; a key that is
    // gone gives handle 0 and is skipped.
    for (const QString& key : place.closed)
        if (const long h = item_of(key); h != 0)
            tv_1->collapse(h);
    tv_1->set_redraw(true);
    const long current =
      item_of(main_tool_current_after(place.current_chain, [this](const QString& key) { return shows(key); }));
    if (current == 0)
        return;
    tv_1->select_item(current);
    show_description(current, false);
    // Scrolling to the current item opened its parents: those the user had closed close again.
    for (long p = tv_1->parent_item(current); p != 0; p = tv_1->parent_item(p))
        if (place.closed.contains(key_of(p)))
            tv_1->collapse(p);
}

void w_main_tool::show_description(long handle, bool double_click)
{
    const QString label = tv_1->label(handle);
    // A folder's label is its sql_id, which finds its row in the reordered grid; without a match
    // the box keeps its text.
    const long row = dw_1->data().find(col::sql_id, label);
    if (row > 0)
        mle_1->set_text(main_tool_description_text(dw_1->data().text(row, col::sql_no), label, double_click));
}

void w_main_tool::tv_1_clicked(long handle)
{
    tv_1->select_item(handle);
    show_description(handle, false);
}

void w_main_tool::tv_1_doubleclicked(long handle)
{
    // The root item opens nothing, so its double-click folds and unfolds it as the view's own would.
    if (handle == tv_1->first_item()) {
        if (tv_1->expanded(handle))
            tv_1->collapse(handle);
        else
            tv_1->expand(handle);
        return;
    }
    show_description(handle, true);
    host_components& components = host().host();
    // Both sheets are closed before the new folder is stored, and it is stored before open_sheet,
    // which is passed nothing but the class name.
    for (const QString& window : { u"w_sql_type"_s, u"w_sql_creat"_s })
        if (components.host_window_open(window))
            components.close_host_window(window);
    host().dg_maininformation = tv_1->label(handle);
    components.open_sheet(u"w_sql_type"_s);
}

void w_main_tool::on_resize()
{
    if (!tv_1)
        return; // still being built
    const three_panes p =
      panes_resized(panes_of(*tv_1, *st_splitx, *mle_1), workspace_width(), workspace_height(), main_tool_pane_rules);
    place_panes(*tv_1, *st_splitx, *mle_1, p);
}

void w_main_tool::ue_splitmovex()
{
    // Redrawing is off while the three panes move, so that they appear in their new places
    // together.
    set_redraw(false);
    const three_panes p =
      panes_split_moved(panes_of(*tv_1, *st_splitx, *mle_1), workspace_width(), main_tool_pane_rules);
    place_panes(*tv_1, *st_splitx, *mle_1, p);
    set_redraw(true);
}

} // namespace zr
