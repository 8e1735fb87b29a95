/*
 * Turns a logged catalogue change into a plan for its reverse and carries that plan out in one
 * transaction. plan_undo maps the log row to an action, the value the change left and the one to
 * go back to. undo_change then sends a deletion to the bin's restore, and for the other actions
 * checks the catalogue, the user and the present value before reverse_write runs the ordinary
 * command for the opposite change. How that ended is kept in an undo_outcome, which
 * undo_refusal_text words together with the plan, while undo_done_text needs the plan alone.
 */
#include "catalogue/logic/undo_change.h"

#include "catalogue/logic/catalogue_names.h"
#include "catalogue/logic/catalogue_statements.h"
#include "catalogue/logic/commands/catalogue_checks.h"
#include "catalogue/logic/journal_statements.h"
#include "platform/core/sql_statement.h"

using namespace Qt::StringLiterals;

namespace zr {

namespace {

using c = catalogue_command;

// Shared by undo_code and undone_command, so that what one writes into the log the other can read
// back.
const QString undo_prefix = u"undo_"_s;

// Compares the whole code, so a prefixed one has to go through undone_command, which cuts the
// prefix off first.
std::optional<catalogue_command> command_of_code(const QString& code)
{
    for (const catalogue_command_names& n : catalogue_commands())
        if (n.code == code)
            return n.command;
    return std::nullopt;
}

// The value of the entry's column as the database holds it now; none when no row has that name.
result<std::optional<QString>> value_now(transaction& t, const QString& entry, journal_sql::logged_column column)
{
    // Two layers come back: a failed statement is the result's error, while a missing row is a
    // success holding no value. Callers must test both before they dereference twice.
    const auto row = select_row(t, journal_sql::catalogue_value(t.sql_dialect(), entry, column));
    if (!row)
        return result<std::optional<QString>>::failure(row.error());
    if (!row->has_value())
        return success(std::optional<QString>());
    return success(std::optional<QString>((*row)->value(0).toString()));
}

// The column whose present value is compared with the plan's left. Moving back and removing a made
// entry both compare the parent, which is the default here.
journal_sql::logged_column column_of(undo_action a)
{
    switch (a) {
        case undo_action::rights_back:
            return journal_sql::logged_column::rights;
        case undo_action::order_back:
            return journal_sql::logged_column::code;
        default:
            return journal_sql::logged_column::parent;
    }
}

// What the catalogue must hold, as the change left it, before the reverse write.
std::vector<catalogue_expectation> expected_of(const undo_plan& p)
{
    // Moving back also needs the old parent to reach the root without passing through the entry.
    // If A was moved out of P and P has since been put below A, hanging A under P again would
    // close a loop. Removing a made entry needs it to be childless and still where it was made.
    switch (p.action) {
        case undo_action::move_back:
            return { entry_exists(p.entry), folder_exists(p.back), reaches_root_outside(p.back, p.entry) };
        case undo_action::remove_made:
            return { entry_below(p.entry, p.left), has_no_children(p.entry) };
        default:
            return { entry_exists(p.entry) };
    }
}

undo_outcome ended(undo_end end, QString error = {})
{
    undo_outcome o;
    o.end = end;
    o.error = std::move(error);
    return o;
}

// After a check that did not hold (and rolled back): which of the entry's states it was, read without a lock, for
// the message only.
undo_outcome why_not(transaction& t, const undo_plan& p)
{
    const auto now = value_now(t, p.entry, column_of(p.action));
    (void)t.rollback();
    if (!now)
        return ended(undo_end::failed, now.error());
    if (!now->has_value())
        return ended(undo_end::gone);
    // A rename is left out because its left is a name, whereas column_of reads the parent for it;
    // finding the row under the new name is already the test.
    const bool value_checked = p.action == undo_action::remove_made || p.action == undo_action::move_back ||
                               p.action == undo_action::rights_back || p.action == undo_action::order_back;
    if (value_checked && **now != p.left) {
        undo_outcome o = ended(undo_end::changed);
        o.now = **now;
        return o;
    }
    // The parent still matches here, so of the two expectations for a made entry the childless one
    // is what remains to explain the refusal.
    if (p.action == undo_action::remove_made)
        return ended(undo_end::has_children);
    // The entry is as the change left it, but where it goes back to is not there (or lies below it now).
    return ended(undo_end::refused);
}

// Keeps the whole write outcome, since undo_refusal_text looks into it to tell a taken name from
// other refusals. A write that found nothing to do counts as refused here.
undo_outcome written(const write_outcome& w)
{
    undo_outcome o;
    o.write = w;
    if (w.end == write_end::done)
        return o;
    o.end = w.end == write_end::failed ? undo_end::failed : undo_end::refused;
    o.error = w.error;
    return o;
}

undo_outcome restore_taken(transaction& t, const undo_plan& p, const undo_context& c)
{
    // The plan knows the entry by name only, so the bin row's id is looked up first. The row may
    // vanish before the restore takes the lock, which is why its gone is also reported as
    // not_in_bin below.
    const auto id = select_row(t, journal_sql::newest_bin_id(t.sql_dialect(), p.entry));
    if (!id) {
        (void)t.rollback();
        return ended(undo_end::failed, id.error());
    }
    if (!id->has_value()) {
        (void)t.rollback();
        return ended(undo_end::not_in_bin);
    }
    // Works on a copy so that the log row carries the undo's code instead of the restorer's own.
    restorer who = c.who;
    who.command = c.record.command;
    undo_outcome o;
    o.restore = restore_from_trash(t, (*id)->value(0).toString(), who, *c.worker, c.tree_sort);
    if (o.restore.end == restore_end::done)
        return o;
    o.end = o.restore.end == restore_end::failed ? undo_end::failed
            : o.restore.end == restore_end::gone ? undo_end::not_in_bin
                                                 : undo_end::refused;
    o.error = o.restore.error;
    return o;
}

// Runs after undo_change's checks in the same transaction. The worker and siblings pointers are
// dereferenced without a test, so a caller taking back a task-menu move must set both.
write_outcome reverse_write(transaction& t, const undo_plan& p, const undo_context& c)
{
    switch (p.action) {
        case undo_action::rename_back:
            return rename_entry(t, p.entry, p.back, c.record);
        case undo_action::rights_back:
            return change_entry_rights(t, p.entry, p.back, c.record);
        case undo_action::move_back:
            return move_entry(t, p.entry, p.back, c.record);
        case undo_action::remove_made:
            return delete_entry(t, { .name = p.entry, .is_folder = true }, c.record);
        case undo_action::order_back: {
            // The log row of a task-menu move gives codes, not the parent, so the parent whose
            // children are renumbered is read from the catalogue as it stands.
            const auto parent = value_now(t, p.entry, journal_sql::logged_column::parent);
            if (!parent || !parent->has_value()) {
                (void)t.rollback();
                return { write_end::failed, parent ? QString() : parent.error() };
            }
            return move_task_menu(t, *c.worker, *c.siblings, **parent, p.entry, p.direction, c.record);
        }
        // undo_change answers both of these itself before it gets here; they end in a rollback and
        // write nothing.
        case undo_action::none:
        case undo_action::restore_taken:
            break;
    }
    (void)t.rollback();
    return { write_end::nothing, {} };
}

} // namespace

undo_plan plan_undo(const log_row& change)
{
    undo_plan p;
    const std::optional<catalogue_command> command = command_of_code(change.command);
    if (!command)
        return p;
    // Set before the action is chosen, so a known command that cannot be taken back still names
    // itself in the plan.
    p.reverses = *command;
    p.entry = change.entry;
    p.left = change.after;
    p.back = change.before;
    switch (*command) {
        case c::rename:
            p.action = undo_action::rename_back;
            // After a rename the catalogue knows the entry by its new name. For A renamed to B,
            // entry and left are both B and back is A.
            p.entry = change.after;
            break;
        case c::rights:
            p.action = undo_action::rights_back;
            break;
        case c::paste:
            p.action = undo_action::move_back;
            break;
        case c::move_up:
        case c::move_down:
            p.action = undo_action::order_back;
            p.direction = *command == c::move_up ? move_direction::down : move_direction::up;
            break;
        case c::create_dir:
        case c::create_menu:
            p.action = undo_action::remove_made;
            break;
        case c::remove:
            p.action = undo_action::restore_taken;
            break;
        default:
            p.action = undo_action::none;
            break;
    }
    return p;
}

log_row change_of(catalogue_command command, const QString& entry, const QString& before, const QString& after)
{
    log_row r;
    r.command = names_of(command).code;
    r.entry = entry;
    r.before = before;
    r.after = after;
    return r;
}

QString undo_code(catalogue_command command)
{
    return undo_prefix + names_of(command).code;
}

std::optional<catalogue_command> undone_command(const QString& code)
{
    // With the prefix of five characters cut off, "undo_x" is looked up as "x"; a code without the
    // prefix is no reversal.
    if (!code.startsWith(undo_prefix))
        return std::nullopt;
    return command_of_code(code.mid(undo_prefix.size()));
}

undo_outcome undo_change(transaction& t, const undo_plan& p, const undo_context& c)
{
    if (p.action == undo_action::none)
        return ended(undo_end::cannot);
    if (p.action == undo_action::restore_taken)
        return restore_taken(t, p, c);
    // When the expectations hold, the transaction stays open for the steps below, so every early
    // return after this point has to roll back itself.
    const write_outcome checked = check_catalogue(t, expected_of(p));
    if (checked.end == write_end::failed)
        return ended(undo_end::failed, checked.error);
    if (checked.end != write_end::done)
        return why_not(t, p);
    if (c.designers_only) {
        const auto designer = value_now(t, p.entry, journal_sql::logged_column::designer);
        if (!designer) {
            (void)t.rollback();
            return ended(undo_end::failed, designer.error());
        }
        // A missing row gives an empty designer, which matches no user code, so only an
        // administrator gets past.
        if (!may_restore(designer->value_or(QString()), c.who.user_code, c.who.rights_flags)) {
            (void)t.rollback();
            return ended(undo_end::not_allowed);
        }
    }
    // The check above only proved that these entries exist, not that their value is unchanged. If
    // rights went from X to Y and someone has since set Z, left is Y and now is Z, and writing X
    // back would wipe out the later change.
    if (p.action == undo_action::rights_back || p.action == undo_action::order_back ||
        p.action == undo_action::move_back) {
        const auto now = value_now(t, p.entry, column_of(p.action));
        if (!now) {
            (void)t.rollback();
            return ended(undo_end::failed, now.error());
        }
        if (!now->has_value() || **now != p.left) {
            (void)t.rollback();
            undo_outcome o = ended(now->has_value() ? undo_end::changed : undo_end::gone);
            o.now = now->value_or(QString());
            return o;
        }
    }
    const write_outcome w = reverse_write(t, p, c);
    // A task menu that cannot move back its way has had its neighbours changed since.
    if (w.end == write_end::nothing && p.action == undo_action::order_back)
        return ended(undo_end::changed);
    return written(w);
}

QString undo_refusal_text(const undo_plan& p, const undo_outcome& o)
{
    const QString& what = names_of(p.reverses).what;
    const QString name = p.entry == root_sql_id() ? u"根目录"_s : p.entry;
    switch (o.end) {
        case undo_end::done:
            return {};
        case undo_end::cannot:
            return u"这一项修改不能撤销。"_s;
        case undo_end::gone:
            return u"目录中已没有 %1，不能撤销这次修改！"_s.arg(name);
        case undo_end::changed:
            // No value to show: either the entry's value is empty now, or a task menu could not
            // move back, where undo_change reports changed without reading a code.
            if (o.now.isEmpty())
                return u"%1 在这次修改之后又被改过，不能撤销这次修改！"_s.arg(name);
            // The three texts go in with one arg call, so a name that itself contains "%2" is not
            // filled in again.
            return u"%1 的%2在这次修改之后又被改过（现在是 %3），不能撤销这次修改！"_s.arg(name, what, o.now);
        case undo_end::has_children:
            return u"%1 下面已有内容，不能撤销它的创建！"_s.arg(name);
        case undo_end::not_in_bin:
            return u"回收站里已没有 %1，不能撤销这次删除！"_s.arg(name);
        case undo_end::not_allowed:
            return u"%1 不是您设计的，只有它的设计者或管理员才能撤销它的修改！"_s.arg(name);
        case undo_end::refused:
            // Tested ahead of the action, because a taken name comes from the write outcome and
            // needs the old name, not the present one.
            if (o.write.end == write_end::name_taken)
                return u"目录中已有名为 %1 的项目，不能撤销这次重命名！"_s.arg(p.back);
            if (p.action == undo_action::restore_taken)
                return restore_refusal_text(o.restore.end);
            if (p.action == undo_action::move_back)
                return u"原来的上级目录 %1 已不在目录中（或已在 %2 下面），不能撤销这次移动！"_s.arg(
                  p.back == root_sql_id() ? u"根目录"_s : p.back, name);
            return u"目录已被其他用户修改，不能撤销这次修改！"_s;
        case undo_end::failed:
            return u"数据库操作失败，目录没有作任何修改！"_s;
    }
    return {};
}

QString undo_done_text(const undo_plan& p)
{
    const QString label = names_of(p.reverses).label;
    const auto shown = [](const QString& v) { return v == root_sql_id() ? u"根目录"_s : v; };
    switch (p.action) {
        case undo_action::rename_back:
            return u"已撤销%1：%2 改回 %3"_s.arg(label, p.entry, p.back);
        case undo_action::move_back:
            return u"已撤销%1：%2 移回 %3"_s.arg(label, p.entry, shown(p.back));
        case undo_action::remove_made:
            return u"已撤销%1：%2 已放入回收站"_s.arg(label, p.entry);
        case undo_action::restore_taken:
            // The folder named is the logged value before the deletion, taken from the plan and
            // not from the restore's outcome.
            return u"已撤销%1：%2 已还原到 %3"_s.arg(label, p.entry, shown(p.back));
        default:
            return u"已撤销%1：%2"_s.arg(label, shown(p.entry));
    }
}

} // namespace zr
