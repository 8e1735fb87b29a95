#include "catalogue/logic/trash_restore.h"

#include "catalogue/logic/catalogue_names.h"
#include "catalogue/logic/catalogue_statements.h"
#include "catalogue/logic/commands/catalogue_checks.h"
#include "catalogue/logic/commands/command_rules.h"
#include "catalogue/logic/d_vorden_tree.h"
#include "catalogue/logic/journal_log.h"
#include "catalogue/logic/journal_statements.h"
#include "catalogue/logic/user_rights.h"
#include "platform/core/sql_statement.h"

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

QString text_or_null(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

bool may_restore(const QString& designer, const QString& user_code, const QString& rights_flags)
{
    // An empty user code names nobody: it makes no one the designer of entries whose creator is not recorded.
    return (!user_code.isEmpty() && designer == user_code) || is_administrator(rights_flags);
}

namespace {

restore_outcome restore_end_with(transaction& t, restore_end end, QString error = {})
{
    (void)t.rollback();
    return { end, std::move(error) };
}

result<bool> any_row(transaction& t, const bound_sql& statement)
{
    const auto r = select_row(t, statement);
    if (!r)
        return result<bool>::failure(r.error());
    return success(r->has_value());
}

struct bin_entry
{
    QString entry;
    QString parent;
    QString designer;
    bool task_menu = false;
};

// The bin row as the database holds it now, locked until the restore ends.
result<std::optional<bin_entry>> locked_bin_entry(transaction& t, const QString& trash_id)
{
    using col = journal_sql::bin_entry_col;
    const auto row = select_row(t, journal_sql::locked_bin_entry(t.sql_dialect(), trash_id));
    if (!row)
        return result<std::optional<bin_entry>>::failure(row.error());
    if (!row->has_value())
        return success(std::optional<bin_entry>());
    const row_values& r = **row;
    return success(std::optional<bin_entry>(bin_entry{ value_at(r, col::entry).toString(),
                                                       value_at(r, col::parent).toString(),
                                                       text_or_null(value_at(r, col::designer)),
                                                       is_folder(value_at(r, col::kind).toString()) &&
                                                         is_task_menu_code(text_or_null(value_at(r, col::code))) }));
}

// Whether the entry may go back where it was, decided on the database under the lock: done when it may.
result<restore_end> restore_check(transaction& t, const bin_entry& e, const restorer& who)
{
    if (!may_restore(e.designer, who.user_code, who.rights_flags))
        return success(restore_end::not_allowed);
    const auto parent = select_row(t, journal_sql::locked_kind(t.sql_dialect(), e.parent));
    if (!parent)
        return result<restore_end>::failure(parent.error());
    if (!parent->has_value() || !is_folder((*parent)->value(0).toString()))
        return success(restore_end::parent_gone);
    const auto taken = any_row(t, catalogue_sql::name_in_catalogue(t.sql_dialect(), e.entry));
    if (!taken)
        return result<restore_end>::failure(taken.error());
    return success(*taken ? restore_end::name_taken : restore_end::done);
}

// A restored task menu is numbered as a new one: coded to come last among its siblings, then every code renumbered.
status number_restored_menu(transaction& t, const QString& entry, grid& worker, const tree_sort_fn& tree_sort)
{
    status s = execute(t, catalogue_sql::set_task_menu_code(t.sql_dialect(), entry, unnumbered_task_menu_code()));
    if (!s)
        return s;
    const write_outcome o = renumber_task_menus(t, worker, d_vorden_tree(), tree_sort);
    return o.end == write_end::done ? ok_status() : fail(o.error);
}

// The entry's row and design rows back into the catalogue, the bin's rows gone (not committed).
status put_back(transaction& t,
                const QString& trash_id,
                const bin_entry& e,
                grid& worker,
                const tree_sort_fn& tree_sort)
{
    const dialect d = t.sql_dialect();
    status s = execute(t, journal_sql::restore_entry_row(d, trash_id));
    if (s && e.task_menu)
        s = number_restored_menu(t, e.entry, worker, tree_sort);
    if (s)
        s = execute_all(t, journal_sql::restore_design_rows(d, trash_id));
    return s ? execute(t, journal_sql::drop_bin_entry(d, trash_id)) : s;
}

} // namespace

restore_outcome restore_from_trash(transaction& t,
                                   const QString& trash_id,
                                   const restorer& who,
                                   grid& worker,
                                   const tree_sort_fn& tree_sort)
{
    // A restore changes the catalogue as a command does: it takes the catalogue's lock before it reads, so that it
    // decides on what the database holds while no other change of the catalogue or of the bin interleaves.
    if (const status locked = t.lock_for_change(catalogue_lock_name()); !locked)
        return restore_end_with(t, restore_end::failed, locked.error());
    const auto bin = locked_bin_entry(t, trash_id);
    if (!bin)
        return restore_end_with(t, restore_end::failed, bin.error());
    if (!bin->has_value())
        return restore_end_with(t, restore_end::gone);
    const bin_entry& e = **bin;
    const auto end = restore_check(t, e, who);
    if (!end)
        return restore_end_with(t, restore_end::failed, end.error());
    if (*end != restore_end::done)
        return restore_end_with(t, *end);
    status s = put_back(t, trash_id, e, worker, tree_sort);
    if (s)
        s = write_log_row(t, who.user_code, who.command, e.entry, QVariant(), e.parent);
    if (s)
        s = t.commit();
    if (!s)
        return restore_end_with(t, restore_end::failed, s.error());
    return {};
}

QString restore_refusal_text(restore_end end)
{
    switch (end) {
        case restore_end::done:
            return {};
        case restore_end::gone:
            return u"回收站里已没有这一项，请刷新。"_s;
        case restore_end::not_allowed:
            return u"这一项不是您设计的，只有它的设计者或管理员才能还原！"_s;
        case restore_end::parent_gone:
            return u"原来的上级目录已不存在，不能还原！"_s;
        case restore_end::name_taken:
            return u"目录中已有同名的项目，不能还原！"_s;
        case restore_end::failed:
            return u"数据库操作失败，目录没有作任何修改！"_s;
    }
    return {};
}

} // namespace zr
