#include "catalogue/windows/commands/undo_command.h"

#include "catalogue/logic/catalogue_names.h"
#include "catalogue/logic/commands/catalogue_changes.h"
#include "catalogue/logic/d_vorden_tree_parent.h"
#include "catalogue/windows/catalogue_action.h"
#include "catalogue/windows/command_journal.h"
#include "catalogue/windows/commands/command_ending.h"
#include "catalogue/windows/w_vorden_tool.h"
#include "host/host_components.h"
#include "platform/ui/notice_title.h"
#include "platform/ui/services.h"

using namespace Qt::StringLiterals;

namespace zr {

void remember_done(w_vorden_tool& window, const write_outcome& outcome, const log_row& change)
{
    if (outcome.end == write_end::done)
        window.remember_change(change);
}

undo_outcome take_back(host_context& h,
                       catalogue_action& action,
                       const undo_plan& plan,
                       grid& worker,
                       bool designers_only)
{
    host_components& components = h.host();
    undo_context c;
    c.record = command_journal(h, catalogue_command::undo);
    c.record.command = undo_code(plan.reverses);
    c.who = { text_of(h.cadre_code), text_of(h.dg_right1) };
    c.designers_only = designers_only;
    c.worker = &worker;
    c.siblings = &d_vorden_tree_parent();
    c.tree_sort = [&components](grid& g) {
        return components.f_tree_sort(g, u"sql_id"_s, u"parenid"_s, u"sql_nono"_s);
    };
    return undo_change(action.sqlca(), plan, c);
}

data_change taken_back_change(const undo_plan& plan)
{
    switch (plan.action) {
        case undo_action::rename_back:
            return renamed_entry_change(plan.entry, plan.back);
        case undo_action::rights_back:
            return rights_change(plan.entry, plan.back);
        case undo_action::move_back:
            return moved_entry_change(plan.entry, plan.back);
        case undo_action::order_back:
            return moved_task_menu_change(plan.entry);
        case undo_action::remove_made:
            return deleted_entry_change(plan.entry);
        case undo_action::restore_taken:
            return restored_entry_change(plan.entry, plan.back, folder_kind_text());
        case undo_action::none:
            break;
    }
    return {};
}

QString taken_back_reveal(const undo_plan& plan)
{
    switch (plan.action) {
        case undo_action::rename_back:
            return plan.back;
        case undo_action::remove_made:
            return plan.left;
        default:
            return plan.entry;
    }
}

void undo_command(w_vorden_tool& window)
{
    const std::optional<log_row> last = window.last_change();
    if (!last) {
        app_messages().status(u"没有可以撤销的修改"_s);
        return;
    }
    const undo_plan plan = plan_undo(*last);
    host_context& h = window.host();
    catalogue_action action(h);
    if (!action.connected())
        return;
    const undo_outcome o = take_back(h, action, plan, window.worker_grid());
    // Taken back, or no longer as the change left it: either way it is not kept for another 撤销. A statement that
    // failed changed nothing, and the change may be taken back again.
    if (o.end != undo_end::failed)
        window.forget_last_change();
    write_outcome ending;
    ending.end = o.end == undo_end::done     ? write_end::done
                 : o.end == undo_end::failed ? write_end::failed
                                             : write_end::nothing;
    ending.error = o.error;
    // Rights taken back patch the grid, as a change of rights does; everything else rebuilds the tree.
    const bool rights = plan.action == undo_action::rights_back;
    // A name given back, an entry made taken away or an entry back from the bin is shown where it was written, as
    // the command that did the like is.
    command_end end{ .change = taken_back_change(plan), .reveal = taken_back_reveal(plan), .rebuild = !rights };
    if (plan.action == undo_action::rename_back)
        end.renamed_from = plan.entry;
    else if (plan.action == undo_action::remove_made)
        end.deleted = plan.entry;
    else if (plan.action == undo_action::restore_taken)
        end.created_in = plan.back;
    end_command(action, window, ending, end);
    if (rights && o.end == undo_end::done)
        if (const long r = window.row_of(plan.entry); r > 0)
            window.set_rights(r, plan.back);
    if (o.end == undo_end::done)
        app_messages().status(undo_done_text(plan));
    else if (o.end != undo_end::failed)
        app_messages().show(notice_title(), undo_refusal_text(plan, o));
}

} // namespace zr
