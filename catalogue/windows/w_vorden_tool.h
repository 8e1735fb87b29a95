#pragma once

#include "catalogue/logic/catalogue_order.h"
#include "catalogue/logic/commands/command_rules.h"
#include "catalogue/logic/journal_log.h"
#include "catalogue/logic/selection_rules.h"
#include "host/host_window.h"
#include "platform/core/progress_pace.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace zr {

class catalogue_tree;
class ordering_keys;
struct rebuild_plan;
class dw_control;
class m_vorden_tool;
class grid;
class mle_control;
class tree_control;
class tree_drag;
class uo_splitx;
class wait_window;

// The designers' catalogue window: the whole catalogue in the hidden grid dw_1, shown as the tree tv_1 under a root
// item labelled with the organisation name, with the selected entry's details in mle_1. A right click pops up the
// command menu, which carries this window to the command chosen; the commands change the catalogue through what the
// window offers here, and every command that changes it ends in wf_type.
class w_vorden_tool final : public host_window
{
    Q_OBJECT

public:
    explicit w_vorden_tool(host_context& context);
    ~w_vorden_tool() override;

    // Reloads the catalogue from sqlca (connected by the caller, with the wait window open), rebuilds the tree and
    // reveals the entry named id with its ancestors. Returns 1.
    int wf_type(const QString& id);
    // The rebuild of every command that changed the catalogue, and of a refresh from outside the window: wf_type,
    // keeping the user's place. The folders that were open stay open, found again by stored name (renamed_from, when
    // given, is the name acted_on had before, so that a renamed open folder stays open); the entry acted_on becomes
    // current, selected and in view, and the details box shows it as the catalogue now holds it. A null acted_on
    // stands for the entry that was current. When acted_on is gone, the entry that was current stays current if it
    // is still there. Returns what wf_type returns.
    int rebuild_keeping_state(const QString& acted_on, const QString& renamed_from = QString());
    // After a committed rename, on the command's connection: the window shows it as rebuild_keeping_state(to, from)
    // would, changing only the rows and items it concerns. False, with nothing changed, when only a rebuild can
    // show it: someone else wrote since the window last read the catalogue, names repeat, or the new name is a
    // parent that other rows name already.
    bool show_renamed(const QString& from, const QString& to);
    // After a committed delete of the entry id, which has no children, on the command's connection: as
    // rebuild_keeping_state(parent), under the same conditions as show_renamed.
    bool show_deleted(const QString& id, const QString& parent);
    // After a committed create of the entry name below parent: the window shows it as rebuild_keeping_state(name),
    // under the same conditions as show_renamed.
    bool show_created(const QString& name, const QString& parent);
    // After a committed command that the window shows without a rebuild or a patch of its rows (a change of rights),
    // on the command's connection: its log row is counted as the window's own.
    void note_own_change();
    // After another window changed the catalogue: its own database action around rebuild_keeping_state(reveal); an
    // empty reveal keeps the entry that was current.
    void refresh_after_change(const QString& reveal, const QString& created_in = QString());

    // Lookups on dw_1 as it is now: the first row whose sql_id (or parenid) equals name; 0 when none.
    long row_of(const QString& name) const;
    long first_child_row(const QString& name) const;
    // The parent named in dw_1's row r.
    QString parent_of(long r) const;
    // The lookups a paste makes, on dw_1 as it is now.
    catalogue_lookup lookup() const;

    // The cut record: the entry most recently cut and its parent at that time; empty until something is cut.
    struct cut_record
    {
        QString copy_name;
        QString copy_parent;
    };
    // Cut: records the entry id standing in dw_1's row r, with the parent that row names.
    void cut(const QString& id, long r);
    const cut_record& cut_entry() const { return cut_; }

    // Writes rights into dw_1's row r, as a committed change of rights leaves it; the tree stays as it is.
    void set_rights(long r, const QString& rights);

    // The changes this window's commands made, as their log rows keep them, the last one last: what 撤销 takes back,
    // one at a time.
    void remember_change(const log_row& change);
    std::optional<log_row> last_change() const;
    void forget_last_change();

    // The hidden worker grid dw_2, which the task-menu commands load, change and store.
    grid& worker_grid();

    // Shows text in the box "提示信息" the first time this opening of the window is asked to; later asks show nothing.
    void notice_once(const QString& text);

    // Read-only views for scenario verbs and benchmarks.
    const grid& catalogue_grid() const;
    const tree_control& tree() const { return *tv_1; }

    // Handlers of tv_1.
    void tv_1_clicked(long handle);
    void tv_1_rclicked(long handle);
    // A key on tv_1: F2, Delete, Ctrl+X and Ctrl+V run the popup's command on the current item under the popup's
    // rules; Ctrl+F opens the find dialog. Whether the key was one of these.
    bool tv_1_key(const QKeyCombination& key);
    // Dragging an item onto a folder moves it there, as cut and paste do (w_vorden_tool_drag.cpp): the drop is taken
    // only where cut is offered on the item and paste on the folder, and where paste would go on; it then runs the
    // paste command, with the cut record as it was kept afterwards.
    bool may_drop(long dragged, long onto) const;
    void drop(long dragged, long onto);
    const tree_drag& drag() const { return *drag_; }

    // Opens the find dialog on this window.
    void open_find();
    // Expands the entry's ancestors, makes its item current and shows its details; false when the tree has no such
    // entry.
    bool select_entry(const QString& id);
    // The lookups and walks on dw_1 as it is now.
    const catalogue_tree& catalogue() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

    void on_open() override;
    void on_resize() override;
    void ue_splitmovex() override;
    QJsonValue instance_var(const QString& name) const override;
    QJsonObject state_to_keep() const override;
    void restore_kept_state(const QJsonObject& state) override;
    bool offers_find() const override;
    void find_in_window() override;

private:
    // Controls, in creation order.
    dw_control* dw_2 = nullptr;
    mle_control* mle_1 = nullptr;
    uo_splitx* st_splitx = nullptr;
    dw_control* dw_1 = nullptr;
    tree_control* tv_1 = nullptr;

    cut_record cut_;
    bool noticed_ = false;
    std::vector<log_row> changes_;

    void create_controls();
    void create_tree();
    long retrieve_catalogue();
    void read_organisation_name();
    void insert_root_row();
    catalogue_columns read_columns(long n) const;
    std::vector<long> build_tree(rebuild_plan& plan);
    void expand_task_menus(const rebuild_plan& plan, const std::vector<long>& handle);
    void show_progress(long step);
    // Whether the entry's parents reach the root, not through the reserved system folder; a parent that no row has
    // is reported.
    bool in_catalogue(const QString& label) const;
    popup_facts facts_of(long row, const QString& label, long handle) const;
    // The popup's menu for the item, filled and enabled as a right click fills it; null when the item takes none.
    std::unique_ptr<m_vorden_tool> menu_for(long handle);
    // The details box: the entry it shows, by label (null: none yet).
    void show_details(const QString& label);
    void refresh_details();
    // The entry's description as the table holds it when the box shows the entry (the rows leave it out); empty
    // when it has none, or when the database cannot be reached or read, the rest of the details shown as ever.
    QString read_description(const QString& name);
    QString details_label_;
    // The description last read for the box, and the label it was read for; none after a rebuild or a command.
    std::optional<QString> description_;
    QString described_label_;
    // The stored name of the entry an item stands for ("\root" for the root item).
    QString stored_name(long handle) const;
    // The item of the entry named name in the tree as the last rebuild left it; 0 when none.
    long item_of(const QString& name) const;
    // Whether the item stands for a folder (the root item included).
    bool shows_folder(long handle) const;
    // Makes the item current, selected and in view, and shows it in the details box.
    void make_current(long handle);
    void tv_1_current_changed(long handle);

    // The popup's facts of an item, without a word to the user; none for an item outside the catalogue.
    std::optional<popup_facts> quiet_facts(long handle) const;
    tree_drag* drag_ = nullptr;
    // The change log's last number when the window last read the catalogue or showed its own command; none when
    // it could not be read.
    std::optional<long long> seen_log_;
    // The task-menu folders the last rebuild opened.
    std::vector<long> task_menus_opened_;
    // What column 7 of dw_1 is made from.
    std::shared_ptr<ordering_keys> keys_;
    // The change log's last number when it holds one row more than seen_log_, the command's own; none otherwise.
    std::optional<long long> only_own_change() const;
    // What rebuild_keeping_state(target) leaves open and current, reached from the tree as it is.
    void show_place(const QString& target, const std::vector<QString>& open, const QString& current_name);
    // The folders open in the tree, by stored name, with renamed_from standing for its new name acted_on.
    std::vector<QString> open_folders(const QString& acted_on, const QString& renamed_from) const;
    // What rebuild_keeping_state does after wf_type: the open folders opened again, the entry current.
    void restore_place(const std::vector<QString>& open, const QString& target, const QString& current_name);

    wait_window* wait_ = nullptr;
    // The rebuild's "4n:step" texts in the wait window, a few a second.
    progress_pace progress_;
    // The lookups on dw_1, which follow its changes.
    std::unique_ptr<catalogue_tree> tree_;
};

} // namespace zr
