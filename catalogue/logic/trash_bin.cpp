#include "catalogue/logic/trash_bin.h"

#include "catalogue/logic/commands/catalogue_checks.h"
#include "catalogue/logic/journal_statements.h"
#include "platform/core/gbk.h"
#include "platform/core/settings_keys.h"

#include <QStringList>
#include <QUuid>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace zr {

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
    const auto present = select(t, journal_sql::names_in_bin(t.sql_dialect(), ids));
    if (!present)
        return fail(present.error());
    for (const row_values& r : *present)
        names << r.value(0).toString();
    return execute_all(t, journal_sql::destroy_bin_entries(t.sql_dialect(), ids));
}

} // namespace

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
    return execute_all(t, journal_sql::purge_before(t.sql_dialect(), before));
}

status copy_to_trash(transaction& t, const command_record& record, const QString& entry, bool is_folder)
{
    status s = purge_trash(t, record.trash_days);
    if (!s)
        return s;
    const auto now = server_now(t);
    if (!now)
        return fail(now.error());
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const dialect d = t.sql_dialect();
    s = execute(t, journal_sql::copy_entry_to_trash(d, id, record.user, journal_time_text(*now), entry));
    if (s && !is_folder)
        s = execute_all(t, journal_sql::copy_design_to_trash(d, id, entry));
    return s;
}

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

retention trash_retention(const QString& setting)
{
    return retention_setting(setting, setting_name::trash_days);
}

} // namespace zr
