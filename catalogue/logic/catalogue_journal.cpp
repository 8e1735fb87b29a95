#include "catalogue/logic/catalogue_journal.h"

#include "catalogue/logic/catalogue_names.h"
#include "catalogue/logic/commands/catalogue_checks.h"
#include "catalogue/logic/commands/command_rules.h"
#include "catalogue/logic/d_vorden_tree.h"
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

const QString catalogue_columns =
  u"sql_id, parenid, sql_qx, sql_qx_nr, sql_user, sql_branch, sql_date, sql_no, sql_nono, sql_data, sql_datahere, "
  u"sql_datawinstru"_s;
const QString design_columns = u"sql_id, seq, item_name, item_text"_s;

status exec(transaction& t, const QString& sql, const QVariantList& binds)
{
    const auto r = t.execute(sql, binds);
    return r ? ok_status() : fail(r.error());
}

result<QDateTime> server_now(transaction& t)
{
    const auto now = t.select_row(server_time_query(t.sql_dialect()));
    if (!now)
        return result<QDateTime>::failure(now.error());
    const QDateTime time = now->has_value() ? server_time_value((*now)->value(0)) : QDateTime();
    if (!time.isValid())
        return result<QDateTime>::failure(u"读不出服务器的时间"_s);
    return success(time);
}

QString design_condition(const transaction& t)
{
    (void)t;
    return u"(sql_id = ? OR sql_id LIKE ?"_s + like_escape_clause() + u")"_s;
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
    const auto last = t.select_row(u"SELECT MAX(log_no) FROM sql_type_log"_s);
    if (!last)
        return fail(last.error());
    const long long next = last->has_value() ? (*last)->value(0).toLongLong() + 1 : 1;
    return exec(t,
                u"INSERT INTO sql_type_log (log_no, log_time, user_code, command, entry, old_value, new_value) "
                u"VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                { next, now->toString(time_format), user, command, entry, before, after });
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

const QStringList& journal_satellite_tables()
{
    static const QStringList tables = {
        u"sql_stru"_s, u"sql_all"_s, u"sql_type_dmselect"_s, u"sql_type_where"_s, u"sql_type_join"_s
    };
    return tables;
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
    const auto r = t.select_row(u"SELECT %1 FROM sql_type WHERE sql_id = ?"_s.arg(column), { entry });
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
    const auto cutoff = t.select_row(trash_purge_cutoff_query(t.sql_dialect(), *days));
    if (!cutoff)
        return fail(cutoff.error());
    const QString before = cutoff->has_value() ? (*cutoff)->value(0).toString() : QString();
    if (before.isEmpty())
        return fail(u"读不出服务器的时间"_s);
    if ((*cutoff)->value(1).toInt() == 0)
        return ok_status();
    status s = ok_status();
    for (const QString& statement : trash_purge_statements())
        if (s = exec(t, statement, { before }); !s)
            break;
    return s;
}

QString trash_purge_cutoff_query(dialect d, int days)
{
    // The oldest entry comes from the end of the deleted_at index whatever the server knows of the bin's rows; a
    // planner without fresh statistics would read the whole bin for the "<" of the statements below.
    return u"SELECT c.cutoff, CASE WHEN (SELECT MIN(deleted_at) FROM sql_type_trash) < c.cutoff THEN 1 ELSE 0 END "
           u"FROM (SELECT %1 AS cutoff) c"_s.arg(server_days_ago(d, days, time_column::text));
}

QStringList trash_purge_statements()
{
    const QString old_ones = u"SELECT trash_id FROM sql_type_trash WHERE deleted_at < ?"_s;
    QStringList out;
    for (const QString& table : journal_satellite_tables())
        out << u"DELETE FROM %1_trash WHERE trash_id IN (%2)"_s.arg(table, old_ones);
    return out << u"DELETE FROM sql_type_trash WHERE deleted_at < ?"_s;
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
    s = exec(t,
             u"INSERT INTO sql_type_trash (trash_id, deleted_by, deleted_at, %1) SELECT ?, ?, ?, %1 FROM sql_type "
             u"WHERE sql_id = ?"_s.arg(catalogue_columns),
             { id, c->user, now->toString(time_format), entry });
    for (qsizetype i = 0; s && !is_folder && i < journal_satellite_tables().size(); ++i)
        s = exec(t,
                 u"INSERT INTO %1_trash (trash_id, %2) SELECT ?, %2 FROM %1 WHERE "_s.arg(journal_satellite_tables()[i],
                                                                                          design_columns) +
                   design_condition(t),
                 { id, entry, satellite_pattern(t.sql_dialect(), entry) });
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

result<bool> any_row(transaction& t, const QString& sql, const QVariantList& binds)
{
    const auto r = t.select_row(sql, binds);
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
    const auto row = t.select_row(
      locking_select(
        t.sql_dialect(), u"sql_id, parenid, sql_user, sql_qx, sql_nono"_s, u"sql_type_trash"_s, u"trash_id = ?"_s),
      { trash_id });
    if (!row)
        return result<std::optional<bin_entry>>::failure(row.error());
    if (!row->has_value())
        return success(std::optional<bin_entry>());
    const row_values& r = **row;
    return success(std::optional<bin_entry>(
      bin_entry{ r.value(0).toString(),
                 r.value(1).toString(),
                 text_or_null(r.value(2)),
                 is_folder(r.value(3).toString()) && is_task_menu_code(text_or_null(r.value(4))) }));
}

// Whether the entry may go back where it was, decided on the database under the lock: done when it may.
result<restore_end> restore_check(transaction& t, const bin_entry& e, const restorer& who)
{
    if (!may_restore(e.designer, who.user_code, who.rights_flags))
        return success(restore_end::not_allowed);
    const auto parent =
      t.select_row(locking_select(t.sql_dialect(), u"sql_qx"_s, u"sql_type"_s, u"sql_id = ?"_s), { e.parent });
    if (!parent)
        return result<restore_end>::failure(parent.error());
    if (!parent->has_value() || !is_folder((*parent)->value(0).toString()))
        return success(restore_end::parent_gone);
    const auto taken = any_row(t, u"SELECT 'ok' FROM sql_type WHERE sql_id = ?"_s, { e.entry });
    if (!taken)
        return result<restore_end>::failure(taken.error());
    return success(*taken ? restore_end::name_taken : restore_end::done);
}

// A restored task menu is numbered as a new one: coded to come last among its siblings, then every code renumbered.
status number_restored_menu(transaction& t, const QString& entry, grid& worker, const tree_sort_fn& tree_sort)
{
    status s = exec(t, u"UPDATE sql_type SET sql_nono = ? WHERE sql_id = ?"_s, { unnumbered_task_menu_code(), entry });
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
    status s =
      exec(t,
           u"INSERT INTO sql_type (%1) SELECT %1 FROM sql_type_trash WHERE trash_id = ?"_s.arg(catalogue_columns),
           { trash_id });
    if (s && e.task_menu)
        s = number_restored_menu(t, e.entry, worker, tree_sort);
    for (qsizetype i = 0; s && i < journal_satellite_tables().size(); ++i) {
        const QString& table = journal_satellite_tables()[i];
        s = exec(t,
                 u"INSERT INTO %1 (%2) SELECT %2 FROM %1_trash WHERE trash_id = ?"_s.arg(table, design_columns),
                 { trash_id });
        if (s)
            s = exec(t, u"DELETE FROM %1_trash WHERE trash_id = ?"_s.arg(table), { trash_id });
    }
    return s ? exec(t, u"DELETE FROM sql_type_trash WHERE trash_id = ?"_s, { trash_id }) : s;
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
    QVariantList binds;
    for (const QString& id : ids)
        binds << id;
    QStringList marks;
    marks.fill(u"?"_s, qsizetype(ids.size()));
    const QString chosen = u"trash_id IN (%1)"_s.arg(marks.join(u", "_s));
    const auto present = t.select(u"SELECT sql_id FROM sql_type_trash WHERE "_s + chosen, binds);
    if (!present)
        return fail(present.error());
    for (const row_values& r : *present)
        names << r.value(0).toString();
    status s = ok_status();
    for (qsizetype i = 0; s && i < journal_satellite_tables().size(); ++i)
        s = exec(t, u"DELETE FROM %1_trash WHERE "_s.arg(journal_satellite_tables()[i]) + chosen, binds);
    return s ? exec(t, u"DELETE FROM sql_type_trash WHERE "_s + chosen, binds) : s;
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
