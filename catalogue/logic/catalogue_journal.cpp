#include "catalogue/logic/catalogue_journal.h"

#include "catalogue/logic/catalogue_names.h"
#include "catalogue/logic/catalogue_statements.h"
#include "catalogue/logic/commands/catalogue_checks.h"
#include "catalogue/logic/commands/command_rules.h"
#include "catalogue/logic/d_vorden_tree.h"
#include "catalogue/logic/journal_statements.h"
#include "platform/core/gbk.h"
#include "platform/core/sql_dialect.h"

#include <QUuid>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

struct journal_context
{
    QString user;
    QString command;
    std::optional<int> trash_days = 30;
    // A value before the change that could not be read: the log row cannot be written either.
    std::optional<QString> before_failed;
};

// The open scopes, by the transaction they journal. Commands run one at a time on the GUI thread.
std::map<const transaction*, journal_context>& scopes()
{
    static std::map<const transaction*, journal_context> open;
    return open;
}

journal_context* scope_of(const transaction& t)
{
    const auto it = scopes().find(&t);
    return it == scopes().end() ? nullptr : &it->second;
}

const QString time_format = u"yyyy-MM-dd HH:mm:ss"_s;

status exec(transaction& t, const bound_sql& statement)
{
    const auto r = t.execute(statement.sql, statement.values);
    return r ? ok_status() : fail(r.error());
}

// Runs the statements in order up to the first that fails.
status exec_all(transaction& t, const std::vector<bound_sql>& statements)
{
    status s = ok_status();
    for (const bound_sql& statement : statements)
        if (s = exec(t, statement); !s)
            break;
    return s;
}

result<std::optional<row_values>> select_row(transaction& t, const bound_sql& statement)
{
    return t.select_row(statement.sql, statement.values);
}

result<QDateTime> server_now(transaction& t)
{
    const auto now = select_row(t, catalogue_sql::server_time(t.sql_dialect()));
    if (!now)
        return result<QDateTime>::failure(now.error());
    const QDateTime time = now->has_value() ? server_time_value((*now)->value(0)) : QDateTime();
    if (!time.isValid())
        return result<QDateTime>::failure(u"读不出服务器的时间"_s);
    return success(time);
}

status write_log_row(transaction& t,
                     const QString& user,
                     const QString& command,
                     const QVariant& entry,
                     const QVariant& before,
                     const QVariant& after)
{
    const auto now = server_now(t);
    if (!now)
        return fail(now.error());
    const dialect d = t.sql_dialect();
    const auto last = select_row(t, journal_sql::last_log_number(d));
    if (!last)
        return fail(last.error());
    const long long next = last->has_value() ? (*last)->value(0).toLongLong() + 1 : 1;
    return exec(
      t, journal_sql::insert_log_row(d, { next, now->toString(time_format), user, command, entry, before, after }));
}

QString text_or_null(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

journal_scope::journal_scope(const transaction& t, QString user, QString command, std::optional<int> trash_days)
  : t_(&t)
{
    scopes()[t_] = { std::move(user), std::move(command), trash_days, std::nullopt };
}

journal_scope::~journal_scope()
{
    scopes().erase(t_);
}

status journal_change(transaction& t, const QString& entry, const QVariant& before, const QVariant& after)
{
    const journal_context* c = scope_of(t);
    if (!c)
        return ok_status();
    if (c->before_failed)
        return fail(*c->before_failed);
    return write_log_row(t, c->user, c->command, entry, before, after);
}

QVariant journal_before(transaction& t, const QString& entry, const QString& column)
{
    journal_context* c = scope_of(t);
    if (!c)
        return {};
    const auto r = select_row(t, journal_sql::catalogue_value(t.sql_dialect(), entry, column));
    if (!r) {
        c->before_failed = r.error();
        return {};
    }
    return r->has_value() ? (*r)->value(0) : QVariant();
}

status purge_trash(transaction& t, std::optional<int> days)
{
    if (!days)
        return ok_status();
    // The cutoff is read once, as the server reckons it in the text the bin keeps, so that every statement below
    // takes the same entries.
    using col = journal_sql::purge_col;
    const auto cutoff = select_row(t, journal_sql::purge_cutoff(t.sql_dialect(), *days));
    if (!cutoff)
        return fail(cutoff.error());
    const QString before = cutoff->has_value() ? value_at(**cutoff, col::cutoff).toString() : QString();
    if (before.isEmpty())
        return fail(u"读不出服务器的时间"_s);
    if (value_at(**cutoff, col::any_older).toInt() == 0)
        return ok_status();
    return exec_all(t, journal_sql::purge_before(t.sql_dialect(), before));
}

status copy_to_trash(transaction& t, const QString& entry, bool is_folder)
{
    const journal_context* c = scope_of(t);
    if (!c)
        return ok_status();
    status s = purge_trash(t, c->trash_days);
    if (!s)
        return s;
    const auto now = server_now(t);
    if (!now)
        return fail(now.error());
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const dialect d = t.sql_dialect();
    s = exec(t, journal_sql::copy_entry_to_trash(d, id, c->user, now->toString(time_format), entry));
    if (s && !is_folder)
        s = exec_all(t, journal_sql::copy_design_to_trash(d, id, entry));
    return s;
}

write_outcome journaled(transaction& t,
                        const write_outcome& o,
                        const QString& entry,
                        const QVariant& before,
                        const QVariant& after)
{
    if (o.end != write_end::done)
        return o;
    const status s = journal_change(t, entry, before, after);
    return s ? o : write_outcome{ write_end::failed, s.error() };
}

write_outcome kept_in_trash(transaction& t, const QString& entry, bool is_folder)
{
    const status s = copy_to_trash(t, entry, is_folder);
    return s ? write_outcome{} : write_outcome{ write_end::failed, s.error() };
}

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
    status s = exec(t, catalogue_sql::set_task_menu_code(t.sql_dialect(), entry, unnumbered_task_menu_code()));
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
    status s = exec(t, journal_sql::restore_entry_row(d, trash_id));
    if (s && e.task_menu)
        s = number_restored_menu(t, e.entry, worker, tree_sort);
    if (s)
        s = exec_all(t, journal_sql::restore_design_rows(d, trash_id));
    return s ? exec(t, journal_sql::drop_bin_entry(d, trash_id)) : s;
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
        s = write_log_row(t, who.user_code, u"restore"_s, e.entry, QVariant(), e.parent);
    if (s)
        s = t.commit();
    if (!s)
        return restore_end_with(t, restore_end::failed, s.error());
    return {};
}

namespace {

// Few enough values for one statement on every server (SQLite's and Transact-SQL's limits are far above).
constexpr size_t ids_per_statement = 200;

// The names of the entries an emptying destroyed, as the log's value column holds them: as many as fit in its 255
// bytes, "…" at the end when some did not.
QString emptied_names(QStringList names)
{
    names.sort();
    const QString all = names.join(u"、"_s);
    const QString more = u"…"_s;
    constexpr long long column_bytes = 255;
    return gbk::length(all) <= column_bytes ? all : gbk::left(all, column_bytes - gbk::length(more)) + more;
}

// Destroys the bin entries among ids that are still there, with their design rows; adds their names to names.
status destroy_trash(transaction& t, const std::vector<QString>& ids, QStringList& names)
{
    const bound_sql present_names = journal_sql::names_in_bin(t.sql_dialect(), ids);
    const auto present = t.select(present_names.sql, present_names.values);
    if (!present)
        return fail(present.error());
    for (const row_values& r : *present)
        names << r.value(0).toString();
    return exec_all(t, journal_sql::destroy_bin_entries(t.sql_dialect(), ids));
}

} // namespace

result<long long> empty_trash(transaction& t, const std::vector<QString>& trash_ids, const QString& user)
{
    const auto failed = [&t](const QString& error) {
        (void)t.rollback();
        return result<long long>::failure(error);
    };
    // Under the catalogue's lock no restore and no delete runs at the same time: what is read here is destroyed.
    if (const status locked = t.lock_for_change(catalogue_lock_name()); !locked)
        return failed(locked.error());
    QStringList names;
    for (size_t from = 0; from < trash_ids.size(); from += ids_per_statement) {
        const auto first = trash_ids.begin() + std::ptrdiff_t(from);
        const std::vector<QString> ids(first,
                                       first + std::ptrdiff_t(std::min(ids_per_statement, trash_ids.size() - from)));
        if (const status s = destroy_trash(t, ids, names); !s)
            return failed(s.error());
    }
    if (names.isEmpty()) {
        (void)t.rollback(); // nothing was there any more: nothing written
        return success(0LL);
    }
    status s = write_log_row(t, user, u"empty"_s, QVariant(), emptied_names(names), QString::number(names.size()));
    if (s)
        s = t.commit();
    if (!s)
        return failed(s.error());
    return success(static_cast<long long>(names.size()));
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

retention trash_retention(const QString& setting)
{
    return retention_from({ u"Catalogue"_s, u"TrashDays"_s, 0, 36500, 30 }, setting);
}

} // namespace zr
