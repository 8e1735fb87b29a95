#include "catalogue/windows/w_vorden_tool.h"

#include "catalogue/logic/catalogue_keys.h"
#include "catalogue/logic/catalogue_names.h"
#include "catalogue/logic/catalogue_statements.h"
#include "catalogue/logic/catalogue_tree.h"
#include "catalogue/logic/commands/catalogue_reads.h"
#include "catalogue/logic/commands/catalogue_writes.h"
#include "catalogue/logic/d_vorden_tool.h"
#include "catalogue/logic/d_vorden_tree.h"
#include "catalogue/logic/selection_rules.h"
#include "catalogue/logic/user_rights.h"
#include "catalogue/windows/catalogue_action.h"
#include "catalogue/windows/commands/undo_command.h"
#include "catalogue/windows/m_vorden_tool.h"
#include "catalogue/windows/tree_drag.h"
#include "catalogue/windows/w_vorden_tool_find.h"
#include "host/host_components.h"
#include "host/host_context.h"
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
#include <QHash>
#include <QKeyEvent>
#include <QStringDecoder>

#include <algorithm>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace zr {

namespace col = vorden_tool_col;

namespace {

const QString window_class = u"w_vorden_tool"_s;
// Dark red on the button face, as the catalogue's texts are drawn.
constexpr long text_colour = 128;
constexpr long window_colour = 79741120;

void lower_border(QWidget* w)
{
    if (auto* frame = qobject_cast<QFrame*>(w))
        frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}

void paint(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, look::color(text_colour));
    p.setColor(QPalette::WindowText, look::color(text_colour));
    p.setColor(QPalette::Base, look::button_face());
    w->setPalette(p);
    w->setFont(look::font(u"宋体"_s, 9));
}

} // namespace

w_vorden_tool::w_vorden_tool(host_context& context)
  : host_window(window_class, context)
  , progress_([this](const QString& text) { wait_->set_text(text); })
{
    set_title(u"VORDEN:管理工具"_s);
    set_design_geometry(832, 356, 2848, 1580);
    set_opens_maximised(true);
    set_icon(u"Window!"_s);
    setWindowIcon(resources::picture(u"Window!"_s));
    QPalette p = palette();
    p.setColor(QPalette::Window, look::color(window_colour));
    setPalette(p);
    create_controls();
}

w_vorden_tool::~w_vorden_tool() = default;

void w_vorden_tool::create_controls()
{
    dw_2 = add<dw_control>(u"dw_2"_s);
    dw_2->move(0, 4);
    dw_2->resize(1664, 488);
    dw_2->set_tab_order(20);
    dw_2->set_dataobject(&d_vorden_tree());
    dw_2->set_visible(false);
    lower_border(dw_2->table());

    mle_1 = add<mle_control>(u"mle_1"_s);
    mle_1->move(1856, 0);
    mle_1->resize(489, 612);
    mle_1->set_tab_order(10);
    mle_1->set_font(look::font(u"宋体"_s, 9));
    mle_1->set_colors(look::color(text_colour), look::button_face());
    mle_1->edit()->setLineWrapMode(QPlainTextEdit::NoWrap);
    mle_1->edit()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mle_1->edit()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lower_border(mle_1->edit());

    st_splitx = host().host().create_uo_splitx(*this, u"st_splitx"_s);
    st_splitx->move(1847, 0);
    st_splitx->resize(18, 248);
    st_splitx->widget()->setCursor(Qt::SizeHorCursor);

    dw_1 = add<dw_control>(u"dw_1"_s);
    dw_1->move(0, 720);
    dw_1->resize(1513, 540);
    dw_1->set_tab_order(40);
    dw_1->set_visible(false);
    lower_border(dw_1->table());

    create_tree();
}

void w_vorden_tool::create_tree()
{
    tv_1 = add<tree_control>(u"tv_1"_s);
    tv_1->resize(1847, 612);
    tv_1->set_tab_order(30);
    paint(tv_1->view());
    lower_border(tv_1->view());
    tv_1->set_pictures({ u"Library!"_s,
                         u"Window!"_s,
                         u"Custom039!"_s,
                         u"Graph!"_s,
                         u"Custom087!"_s,
                         u"Custom070!"_s,
                         u"Custom070!"_s,
                         u"Custom071!"_s,
                         u"Custom071!"_s });
    // The four pictures the catalogue uses: the root, a task menu, any other folder, a query entry.
    tv_1->set_picture_tips({ u"目录的根"_s, u"任务菜单"_s, u"决策夹"_s, u"决策查询"_s });
    tv_1->on_clicked = [this](long h) { tv_1_clicked(h); };
    tv_1->on_rclicked = [this](long h) { tv_1_rclicked(h); };
    // The details box follows the current item, also when the keyboard moves it.
    tv_1->on_current_changed = [this](long h) { tv_1_current_changed(h); };
    tv_1->view()->installEventFilter(this);
    tree_ = std::make_unique<catalogue_tree>(dw_1->data());
    // After the window's own filter, so that Escape ends a drag before the window reads the key.
    drag_ = new tree_drag(*tv_1,
                          { [this](long dragged, long onto) { return may_drop(dragged, onto); },
                            [this](long dragged, long onto) { drop(dragged, onto); } });
}

void w_vorden_tool::on_open()
{
    // The keyboard starts in the tree, where the commands are, not in the details box.
    tv_1->view()->setFocus(Qt::OtherFocusReason);
    catalogue_action action(host());
    if (!action.connected())
        return;
    wf_type(root_sql_id());
    // The rebuild committed the one row it may write and reported its failure; the rest was reading.
    (void)action.finish();
}

void w_vorden_tool::refresh_after_change(const QString& reveal, const QString& created_in)
{
    catalogue_action action(host());
    if (!action.connected())
        return;
    // The user stays where they were: the open folders stay open, the entry shown (or the one that was current).
    if (created_in.isNull() || !show_created(reveal, created_in))
        rebuild_keeping_state(reveal);
    (void)action.finish();
}

void w_vorden_tool::notice_once(const QString& text)
{
    if (std::exchange(noticed_, true))
        return;
    app_messages().show(notice_title(), text);
}

void w_vorden_tool::on_resize()
{
    const three_panes p =
      panes_resized({ box_of(*tv_1), box_of(*st_splitx), box_of(*mle_1) }, workspace_width(), workspace_height(), {});
    place(*tv_1, p.left);
    place(*st_splitx, p.bar);
    place(*mle_1, p.right);
}

void w_vorden_tool::ue_splitmovex()
{
    set_redraw(false);
    // The description box keeps its right edge.
    const three_panes p = panes_split_moved(panes_of(*tv_1, *st_splitx, *mle_1), workspace_width(), {});
    place_panes(*tv_1, *st_splitx, *mle_1, p);
    set_redraw(true);
}

QJsonValue w_vorden_tool::instance_var(const QString& name) const
{
    if (name == u"copy_name"_s)
        return cut_.copy_name;
    if (name == u"copy_parent"_s)
        return cut_.copy_parent;
    return library_window::instance_var(name);
}

// ---- rebuilding -------------------------------------------------------------------------------------------------

void w_vorden_tool::show_progress(long step)
{
    // Reached four times a row; the wait window shows a few of them a second, and the last.
    progress_.step(step);
}

int w_vorden_tool::wf_type(const QString& id)
{
    wait_ = &host().host().w_wait();
    wait_->show_text();
    grid& g = dw_1->data();
    // What the last rebuild left goes before the new rows come, so that the two never need the room at once. The
    // tree is hidden until it is built again.
    tv_1->set_redraw(false);
    if (const long first = tv_1->first_item())
        tv_1->delete_item(first);
    tree_->forget();
    description_.reset();
    catalogue_columns c;
    rebuild_plan plan;
    {
        // One reset over the whole rebuild: the hidden table is not told of every cell.
        const grid::reset_scope rebuilding(g);
        // Read before the rows: a change written in between is then taken for someone else's by the next command,
        // which rebuilds.
        seen_log_ = last_log_number(host().sqlca);
        const long n = retrieve_catalogue();
        read_organisation_name();
        if (n < 1)
            insert_root_row();
        if (text_of(host().system_name).isEmpty())
            host().system_name = u"VORDEN"_s;
        progress_.start(4 * std::max(n, 0L));
        c = read_columns(n);
        // The names are read where the grid keeps them once the plan has linked the parents: their copies go
        // before the plan and the tree take their room.
        plan = plan_rebuild(
          c,
          [this](long step) { show_progress(step); },
          [&g](long row, QByteArrayView* bytes) { return g.utf8(row, col::sql_id, bytes); });
        c.sql_id = std::vector<QString>();
        const std::vector<long> handle = build_tree(plan);
        write_rebuild(g, plan, c, handle, text_of(host().system_name));
        keys_ = plan.keys;
        expand_task_menus(plan, handle);
        for (long r : reveal_chain(id, plan.order, c, plan.names))
            tv_1->expand(handle[size_t(r)]);
        progress_.finish();
    }
    tree_->adopt_names(std::move(plan.names));
    // Only the parents are read from here on: the names' room goes before the index takes its own.
    c.sql_id = std::vector<QString>();
    c.sql_nono = std::vector<QString>();
    tree_->adopt_parents(c, plan.order);
    return 1;
}

long w_vorden_tool::retrieve_catalogue()
{
    grid& g = dw_1->data();
    dw_1->set_dataobject(&d_vorden_tool());
    g.set_transaction(&host().sqlca);
    return g.retrieve();
}

void w_vorden_tool::read_organisation_name()
{
    if (const std::optional<QVariant> v = organisation_name(host().sqlca))
        host().system_name = v->isNull() ? host_text() : host_text(v->toString());
}

// Without its root row the catalogue stays empty: nothing half-written is kept, and the user hears why the next
// rebuild will try again.
void w_vorden_tool::insert_root_row()
{
    if (const write_outcome written = create_root_row(host().sqlca); written.end != write_end::done)
        show_not_changed(written.error);
}

catalogue_columns w_vorden_tool::read_columns(long n) const
{
    const grid& g = dw_1->data();
    catalogue_columns c;
    const size_t rows = size_t(std::max(n, 0L));
    c.sql_id.reserve(rows);
    c.parenid.reserve(rows);
    c.sql_nono.reserve(rows);
    c.folder.reserve(rows);
    // The kind is only compared: its bytes are enough.
    const QByteArray folder = folder_kind_text().toUtf8();
    // Parents and task-menu codes repeat over many rows: equal texts share one copy. The bytes stay where the grid
    // keeps them while the columns are read.
    QHash<QByteArrayView, QString> parents, codes;
    const auto shared_text = [&g](QHash<QByteArrayView, QString>& seen, long row, int column) {
        QByteArrayView bytes;
        if (!g.utf8(row, column, &bytes))
            return g.text(row, column);
        auto it = seen.find(bytes);
        if (it == seen.end())
            it = seen.insert(bytes, g.text(row, column));
        return *it;
    };
    for (long i = 1; i <= n; ++i) {
        c.sql_id.push_back(g.text(i, col::sql_id));
        c.parenid.push_back(shared_text(parents, i, col::parenid));
        c.sql_nono.push_back(shared_text(codes, i, col::sql_nono));
        QByteArrayView kind;
        c.folder.push_back(
          (g.utf8(i, col::sql_qx, &kind) ? kind == QByteArrayView(folder) : is_folder(g.text(i, col::sql_qx))) ? 1 : 0);
    }
    return c;
}

// Pass 3, as the plan places the items. Returns the item handle of each sorted row (index = sorted row).
std::vector<long> w_vorden_tool::build_tree(rebuild_plan& plan)
{
    // wf_type emptied the tree and hid it before it read the rows.
    const grid& g = dw_1->data();
    const long n = plan.rows();
    const std::vector<long>& order = plan.order;
    std::vector<long> handle(size_t(std::max(n, 1L)) + 1, 0);
    // Every item gets its room at once: a big tree is built without growing. A label takes one UTF-16 unit for each
    // UTF-8 byte that starts a character, two for a character of four bytes.
    long label_chars = text_of(host().system_name).size();
    for (long r = 1; r <= n; ++r) {
        QByteArrayView bytes;
        if (!g.utf8(r, col::sql_id, &bytes)) {
            label_chars += g.text(r, col::sql_id).size();
            continue;
        }
        for (const char b : bytes) {
            const auto u = static_cast<unsigned char>(b);
            label_chars += ((u & 0xC0u) != 0x80u ? 1 : 0) + (u >= 0xF0u ? 1 : 0);
        }
    }
    tv_1->reserve(std::max(n, 1L), label_chars);
    handle[1] = tv_1->insert_item_last(0, text_of(host().system_name), 1);
    tv_1->reserve_children(handle[1], plan.children[1]);
    for (long k = 2; k <= n; ++k) {
        const planned_item& p = plan.items[size_t(k)];
        handle[size_t(k)] = tv_1->insert_item_last(handle[size_t(p.parent_row)], QString(), p.picture);
        if (plan.children[size_t(k)] > 0)
            tv_1->reserve_children(handle[size_t(k)], plan.children[size_t(k)]);
        show_progress(2 * n + k);
    }
    plan.release_items();
    // The labels are the rows' names, read in the order the grid keeps them (retrieval order), which is far faster
    // than in tree order; a name cell that is null leaves its label null. One buffer serves every label.
    if (n >= 2) {
        std::vector<long> item_of_row(size_t(n) + 1, 0);
        for (long k = 2; k <= n; ++k)
            item_of_row[size_t(order[size_t(k - 1)])] = handle[size_t(k)];
        QString label;
        // Each label on its own, as QString::fromUtf8 makes it: no state carried from one label into the next.
        QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        g.each_utf8(col::sql_id, [&](long row, QByteArrayView bytes) {
            const long item = item_of_row[size_t(row)];
            if (item == 0)
                return;
            if (bytes.isEmpty()) {
                tv_1->set_label(item, g.text(row, col::sql_id));
                return;
            }
            label.resize(bytes.size());
            label.truncate(qsizetype(decode.appendToBuffer(label.data(), bytes) - label.constData()));
            tv_1->set_label(item, label);
        });
    }
    tv_1->set_redraw(true);
    tv_1->expand(handle[1]);
    return handle;
}

// Pass 4.
void w_vorden_tool::expand_task_menus(const rebuild_plan& plan, const std::vector<long>& handle)
{
    const long n = plan.rows();
    task_menus_opened_.clear();
    for (long i = 2; i <= n; ++i) {
        if (plan.expand[size_t(i)]) {
            tv_1->expand(handle[size_t(i)]);
            task_menus_opened_.push_back(handle[size_t(i)]);
        }
        show_progress(3 * n + i);
    }
}

// ---- lookups ----------------------------------------------------------------------------------------------------

long w_vorden_tool::row_of(const QString& name) const
{
    return tree_->row_of(name);
}

long w_vorden_tool::first_child_row(const QString& name) const
{
    return tree_->first_child_row(name);
}

QString w_vorden_tool::parent_of(long r) const
{
    return tree_->parent_of(r);
}

catalogue_lookup w_vorden_tool::lookup() const
{
    return tree_->lookup();
}

// ---- what the commands change ------------------------------------------------------------------------------------

void w_vorden_tool::cut(const QString& id, long r)
{
    cut_.copy_name = id;
    cut_.copy_parent = parent_of(r);
}

void w_vorden_tool::remember_change(const log_row& change)
{
    // Enough for a working session; the oldest goes first.
    constexpr size_t kept = 100;
    if (changes_.size() == kept)
        changes_.erase(changes_.begin());
    changes_.push_back(change);
}

std::optional<log_row> w_vorden_tool::last_change() const
{
    if (changes_.empty())
        return std::nullopt;
    return changes_.back();
}

void w_vorden_tool::forget_last_change()
{
    if (!changes_.empty())
        changes_.pop_back();
}

void w_vorden_tool::set_rights(long r, const QString& rights)
{
    dw_1->data().set_item(r, col::sql_qx_nr, rights);
}

grid& w_vorden_tool::worker_grid()
{
    return dw_2->data();
}

const grid& w_vorden_tool::catalogue_grid() const
{
    return dw_1->data();
}

// ---- selection and popup ----------------------------------------------------------------------------------------

namespace {

entry_details details_of(const grid& g, long r, QString description)
{
    return entry_details{ g.text(r, col::sql_qx_nr),
                          g.text(r, col::sql_user),
                          g.text(r, col::sql_branch),
                          g.text(r, col::sql_date),
                          std::move(description) };
}

} // namespace

void w_vorden_tool::tv_1_clicked(long handle)
{
    tv_1->select_item(handle);
    show_details(tv_1->label(handle));
}

void w_vorden_tool::show_details(const QString& label)
{
    const long r = row_of(label);
    details_label_ = label;
    std::optional<entry_details> details;
    if (r > 0) {
        // Read when the box comes to show another entry, and again after a rebuild or a command; the root row's
        // stored name is not the label of its item.
        if (!description_ || described_label_ != label) {
            description_ = read_description(r == 1 ? root_sql_id() : dw_1->data().text(r, col::sql_id));
            described_label_ = label;
        }
        details = details_of(dw_1->data(), r, *description_);
    }
    mle_1->set_text(details_text(label, details));
}

QString w_vorden_tool::read_description(const QString& name)
{
    host_context& h = host();
    // Inside a command's action its connection reads; otherwise one of its own, for this one row.
    const bool own_connection = !h.sqlca.is_connected();
    if (own_connection) {
        h.host().f_main_getdatabase(h.inifile, system_database_section);
        if (h.sqlca.connect() != 0)
            return {};
    }
    QString description;
    if (const auto row = select_row(h.sqlca, catalogue_sql::entry_description(h.sqlca.sql_dialect(), name));
        row && row.value())
        description = row.value()->value(0).toString();
    if (own_connection) {
        (void)h.sqlca.rollback();
        (void)h.sqlca.disconnect();
    }
    return description;
}

void w_vorden_tool::refresh_details()
{
    // A command may have renamed, deleted, moved or changed the entry on show: show it as the catalogue has it now,
    // or nothing when it is gone.
    if (details_label_.isNull())
        return;
    description_.reset();
    if (row_of(details_label_) > 0) {
        show_details(details_label_);
        return;
    }
    details_label_ = QString();
    mle_1->set_text(QString());
}

bool w_vorden_tool::in_catalogue(const QString& label) const
{
    const ancestor_walk walk = tree_->ancestors(label, walk_stop::at_root_or_system);
    if (walk.end == walk_end::missing)
        app_messages().show(notice_title(), u"知识库可能没有初始化！sql_id='"_s + walk.last + u'\'');
    return walk.end == walk_end::root || walk.end == walk_end::no_parent;
}

popup_facts w_vorden_tool::facts_of(long r, const QString& label, long handle) const
{
    const grid& g = dw_1->data();
    const QString designer = g.text(r, col::sql_user);
    const QString user = text_of(host().cadre_code);
    popup_facts facts;
    // An empty user code names nobody: it makes no one the designer of entries whose creator is not recorded.
    facts.user_is_designer = !user.isEmpty() && designer == user;
    facts.has_child = first_child_row(label) > 0;
    facts.rights_granted =
      host().host().f_right_pd(designer, designer_key(g.text(r, col::sql_branch)), g.text(r, col::sql_qx_nr)) == 1;
    facts.cut_pending = !cut_.copy_name.isEmpty();
    facts.is_folder = is_folder(g.text(r, col::sql_qx));
    facts.administrator = is_administrator(text_of(host().dg_right1));
    facts.is_root_item = handle == tv_1->first_item();
    facts.is_task_menu = is_task_menu_code(g.text(r, col::sql_nono));
    return facts;
}

std::unique_ptr<m_vorden_tool> w_vorden_tool::menu_for(long handle)
{
    const QString label = tv_1->label(handle);
    if (!in_catalogue(label))
        return nullptr;
    const long r = row_of(label);
    if (r < 1)
        return nullptr;
    const grid& g = dw_1->data();
    show_details(label);
    const popup_facts facts = facts_of(r, label, handle);

    auto menu = std::make_unique<m_vorden_tool>(*this);
    menu->id = label;
    menu->qx = g.text(r, col::sql_qx_nr);
    menu->lx = g.text(r, col::sql_qx);
    menu->pid = g.text(r, col::parenid);
    menu->i = r;
    for (const catalogue_command command : popup_states(facts).enabled_commands())
        menu->set_enabled(names_of(command).item, true);
    menu->set_enabled(names_of(catalogue_command::undo).item, !changes_.empty());
    return menu;
}

void w_vorden_tool::tv_1_rclicked(long handle)
{
    // The menu lives for this pop-up only; the chosen command runs inside popup().
    const std::unique_ptr<m_vorden_tool> menu = menu_for(handle);
    if (!menu)
        return;
    const QPoint at = pointer();
    menu->popup(*this, at.x(), at.y() + 200);
    refresh_details();
}

// ---- keys and find ----------------------------------------------------------------------------------------------

bool w_vorden_tool::tv_1_key(const QKeyCombination& key)
{
    if (key == QKeyCombination(Qt::ControlModifier, Qt::Key_F)) {
        open_find();
        return true;
    }
    const std::optional<catalogue_command> command = catalogue_key_command(key);
    if (!command)
        return false;
    // Undo takes back the window's last change, whichever item is current.
    if (*command == catalogue_command::undo) {
        undo_command(*this);
        refresh_details();
        return true;
    }
    const long handle = tv_1->current_item();
    if (handle == 0)
        return true;
    // The popup's own rules decide: a command it would show disabled does nothing.
    const std::unique_ptr<m_vorden_tool> menu = menu_for(handle);
    if (menu && menu->choose(names_of(*command).item))
        refresh_details();
    return true;
}

bool w_vorden_tool::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tv_1->view() && event->type() == QEvent::KeyPress)
        if (tv_1_key(static_cast<QKeyEvent*>(event)->keyCombination()))
            return true;
    return host_window::eventFilter(watched, event);
}

void w_vorden_tool::open_find()
{
    find_in_catalogue(*this);
}

const catalogue_tree& w_vorden_tool::catalogue() const
{
    return *tree_;
}

bool w_vorden_tool::select_entry(const QString& id)
{
    // The item the rebuild made for the entry's row, wherever its parents lead; its ancestors are expanded from the
    // root item down, as a reveal expands them.
    const long r = tree_->row_of(id);
    if (r < 1)
        return false;
    const long h = dw_1->data().item(r, col::item_handle).toLongLong();
    if (h == 0 || tv_1->label(h) != id)
        return false;
    std::vector<long> ancestors;
    for (long p = tv_1->parent_item(h); p != 0; p = tv_1->parent_item(p))
        ancestors.push_back(p);
    for (auto p = ancestors.rbegin(); p != ancestors.rend(); ++p)
        tv_1->expand(*p);
    tv_1->select_item(h);
    show_details(tv_1->label(h));
    return true;
}

} // namespace zr
