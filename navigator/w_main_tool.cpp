/*
 * Shows the catalogue's folders as a tree beside a description box, with a splitter between them.
 * Opening the window loads the rows into the hidden dw_1, lays them out with the functions of
 * main_tool_logic.h, fills tv_1 and then puts the grid's rows into tree order. From then on tree
 * items and grid rows are linked only by the folder name, which is the item's label. A click shows
 * the folder's description, and a double click also hands its name to the host and opens the query
 * window. Resizing and dragging the splitter read the current boxes, compute new ones and apply
 * the parts that change.
 */
#include "navigator/w_main_tool.h"

#include "host/connection_steps.h"
#include "host/host_components.h"
#include "host/host_context.h"
#include "navigator/d_main_tool.h"
#include "navigator/main_tool_logic.h"
#include "platform/controls.h"
#include "platform/dw_control.h"
#include "platform/look.h"
#include "platform/services.h"
#include "platform/tree_control.h"
#include "resources/resources.h"

#include <QFrame>
#include <QPalette>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// Grid columns count from 1. The numbers must match the column order of d_main_tool, because texts
// are fetched by position and not by name.
constexpr int col_sql_id = 1;
constexpr int col_parenid = 2;
constexpr int col_sql_no = 4;
constexpr int col_path = 5;
constexpr int col_sql_nono = 6;

void set_text_colors(QWidget* w, const QColor& text, const QColor& background)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Base, background);
    w->setPalette(p);
}

// Grid row r, counted from 1, becomes element r - 1, which is the row index the layout works with.
std::vector<main_tool::folder_row> folder_rows(const grid& g)
{
    std::vector<main_tool::folder_row> rows;
    rows.reserve(size_t(g.row_count()));
    for (long r = 1; r <= g.row_count(); ++r)
        rows.push_back({ g.text(r, col_sql_id), g.text(r, col_parenid), g.text(r, col_sql_nono) });
    return rows;
}

// The grid's rows in the given order (0-based indexes), as if it had been sorted so.
void reorder_rows(grid& g, const std::vector<int>& order)
{
    // Every value is taken out before the grid is reset, because the refill below has no other
    // source.
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(order.size());
    for (int r : order) {
        std::vector<QVariant> values;
        // An order of 2, 0, 1 reads grid rows 3, 1, 2: the order counts from 0, the grid from 1.
        for (int c = 1; c <= g.column_count(); ++c)
            values.push_back(g.item(r + 1, c));
        rows.push_back(std::move(values));
    }
    // Lives to the end of the function, so it spans both the reset and the refill.
    const grid::reset_scope reordering(g);
    g.reset();
    for (auto& values : rows)
        g.append_retrieved(std::move(values));
}

main_tool::box box_of(const control& c)
{
    return { c.x(), c.y(), c.width(), c.height() };
}

} // namespace

// Builds the controls with tv_1 last, because on_resize takes a set tv_1 as the sign that the
// other panes exist too. Keep that order when adding controls.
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

    dw_1 = add<dw_control>(u"dw_1"_s);
    dw_1->move(5, 0);
    dw_1->resize(2757, 492);
    // Never shown: the grid only holds the rows behind the tree and the descriptions.
    dw_1->set_tab_order(20);
    dw_1->set_visible(false);

    tv_1 = add<tree_control>(u"tv_1"_s);
    tv_1->resize(1847, 612);
    tv_1->set_tab_order(10);
    tv_1->view()->setFont(song);
    set_text_colors(tv_1->view(), dark_red, look::button_face());
    tv_1->view()->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    tv_1->set_pictures(main_tool::tree_pictures());
    tv_1->on_clicked = [this](long h) { tv_1_clicked(h); };
    tv_1->on_dclicked = [this](long h) { tv_1_doubleclicked(h); };
}

// The tree is built only from loaded folders. The wait window is closed here after success; a
// failed retrieval or a missing parent closes it before showing its message.
void w_main_tool::on_open()
{
    host().host().w_wait().open();
    if (!load_folders())
        return;
    if (!build_tree())
        return;
    host().host().w_wait().close();
}

bool w_main_tool::load_folders()
{
    host_context& h = host();
    if (!connect_sqlca(host(), u"TThisdata"_s, u"没能与知识库联接上！"_s, true))
        return false;
    dw_1->set_dataobject(&d_main_tool());
    dw_1->data().set_transaction(&h.sqlca);
    // An unreadable catalogue is said so, rather than shown as a catalogue without folders.
    if (dw_1->data().retrieve() < 0) {
        // Copied before the disconnect, so the message shows the error the retrieval left.
        const QString error = dw_1->data().last_error();
        (void)h.sqlca.disconnect();
        h.host().w_wait().close();
        app_messages().show(QString::fromUtf8(information_title), error);
        return false;
    }
    const auto name = h.sqlca.select_row(u"select version_text from report_version where version_number ='单位' "_s);
    (void)h.sqlca.disconnect();
    // No record, a failed read and an empty text all leave the organisation unnamed.
    h.system_name = (name && name->has_value()) ? (*name)->value(0).toString() : QString();
    if (text_of(h.system_name).isEmpty())
        h.system_name = main_tool::default_system_name();
    return true;
}

// Checks the layout before touching the tree, so a missing parent leaves the tree as it was. Paths
// and entries refer to rows in retrieval order, which is why the grid is reordered only after both
// have been used.
bool w_main_tool::build_tree()
{
    grid& g = dw_1->data();
    const main_tool::folder_layout layout = main_tool::lay_out_folders(folder_rows(g));
    if (layout.missing_parent_row > 0) {
        host().host().w_wait().close();
        app_messages().show(main_tool::missing_parent_title(),
                            main_tool::missing_parent_text(layout.missing_parent_row));
        return false;
    }
    for (long r = 1; r <= g.row_count(); ++r)
        g.set_item(r, col_path, layout.paths[size_t(r - 1)]);
    const std::vector<main_tool::tree_entry> entries = main_tool::tree_entries(layout);

    tv_1->set_redraw(false);
    // Handle 0 means the tree has no item. Otherwise the first item is the old root, which goes
    // before the new one is added.
    if (const long first = tv_1->first_item(); first != 0)
        tv_1->delete_item(first);
    const long root = tv_1->insert_item_last(0, text_of(host().system_name), 1);
    // Maps a 0-based retrieval row to its tree item. Entries list parents before children, so a
    // parent's handle is already stored when a child asks for it.
    std::vector<long> handle_of_row(size_t(g.row_count()), 0);
    for (const main_tool::tree_entry& e : entries) {
        const long parent = e.parent < 0 ? root : handle_of_row[size_t(e.parent)];
        handle_of_row[size_t(e.row)] = tv_1->insert_item_last(parent, g.text(e.row + 1, col_sql_id), e.picture);
    }
    // From here on row numbers no longer match layout or entries; clicks therefore look a folder
    // up by its name.
    reorder_rows(g, layout.order);
    tv_1->set_redraw(true);
    tv_1->expand_all(root);
    return true;
}

// Finds the grid row whose folder name equals the item's label. The root item is labelled with the
// organisation's name, so it normally finds no row, and the box then keeps its previous text.
void w_main_tool::show_description(long handle, bool double_click)
{
    const QString label = tv_1->label(handle);
    const long row = dw_1->data().find(col_sql_id, label);
    if (row > 0)
        mle_1->set_text(main_tool::description_text(dw_1->data().text(row, col_sql_no), label, double_click));
}

void w_main_tool::tv_1_clicked(long handle)
{
    show_description(handle, false);
}

// Does nothing on the root item. For a folder, both query windows are closed if open, and the
// folder's name is stored in the host before w_sql_type opens, so that it is already there for the
// new window.
void w_main_tool::tv_1_doubleclicked(long handle)
{
    if (handle == tv_1->first_item())
        return;
    show_description(handle, true);
    host_components& components = host().host();
    for (const QString& window : { u"w_sql_type"_s, u"w_sql_creat"_s })
        if (components.host_window_open(window))
            components.close_host_window(window);
    host().dg_maininformation = tv_1->label(handle);
    components.open_sheet(u"w_sql_type"_s);
}

// Snapshot of the three boxes in the plain form that the pane arithmetic takes and returns.
main_tool::panes w_main_tool::current_panes() const
{
    return { box_of(*tv_1), box_of(*st_splitx), box_of(*mle_1) };
}

void w_main_tool::on_resize()
{
    if (!tv_1)
        return; // still being built
    // Only the splitter's and the description box's sizes and the tree's height are applied;
    // positions and the tree's width stay as they are.
    const main_tool::panes p = main_tool::resized(current_panes(), workspace_width(), workspace_height());
    st_splitx->resize(p.st_splitx.width, p.st_splitx.height);
    tv_1->set_height(p.tv_1.height);
    mle_1->resize(p.mle_1.width, p.mle_1.height);
}

// Applies what a drag changes: the tree's width and the description box's left edge and width. The
// splitter keeps the x it was dragged to and only its y is set. Redrawing is off meanwhile, so the
// panes change in one step.
void w_main_tool::ue_splitmovex()
{
    set_redraw(false);
    const main_tool::panes p = main_tool::split_moved(current_panes(), workspace_width());
    st_splitx->set_y(p.st_splitx.y);
    tv_1->set_width(p.tv_1.width);
    mle_1->set_x(p.mle_1.x);
    mle_1->set_width(p.mle_1.width);
    set_redraw(true);
}

} // namespace zr
