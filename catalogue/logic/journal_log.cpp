/*
 * Writes the change log: one numbered, server-timed row for a command, on the caller's transaction
 * and without a commit. A journal is used in steps: before() reads the old value while it still
 * stands, the command makes its writes, then change() writes the row. A failed read is kept
 * between the two and makes change() fail, so no row is logged with a missing old value passed off
 * as null.
 */
#include "catalogue/logic/journal_log.h"

#include "catalogue/logic/catalogue_statements.h"
#include "catalogue/logic/journal_statements.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace zr {

result<QDateTime> server_now(transaction& t)
{
    const auto now = select_row(t, catalogue_sql::server_time(t.sql_dialect()));
    if (!now)
        return result<QDateTime>::failure(now.error());
    // A reply without a row is treated like an unreadable time: both leave time invalid and fail
    // below.
    const QDateTime time = now->has_value() ? server_time_value((*now)->value(0)) : QDateTime();
    if (!time.isValid())
        return result<QDateTime>::failure(u"读不出服务器的时间"_s);
    return success(time);
}

QString journal_time_text(const QDateTime& time)
{
    return time.toString(u"yyyy-MM-dd HH:mm:ss"_s);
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
    // MAX gives one row even on an empty log, holding null, which toLongLong turns into 0, so the
    // first row gets 1; after 41 comes 42.
    const long long next = last->has_value() ? (*last)->value(0).toLongLong() + 1 : 1;
    return execute(
      t, journal_sql::insert_log_row(d, { next, journal_time_text(*now), user, command, entry, before, after }));
}

journal::journal(transaction& t, const std::optional<command_record>& record)
  : t_(t)
  , record_(record)
{
}

QVariant journal::before(const QString& entry, journal_sql::logged_column column)
{
    if (!record_)
        return {};
    const auto r = select_row(t_, journal_sql::catalogue_value(t_.sql_dialect(), entry, column));
    if (!r) {
        before_failed_ = r.error();
        return {};
    }
    return r->has_value() ? (*r)->value(0) : QVariant();
}

status journal::change(const QString& entry, const QVariant& before, const QVariant& after)
{
    if (!record_)
        return ok_status();
    if (before_failed_)
        return fail(*before_failed_);
    return write_log_row(t_, record_->user, record_->command, entry, before, after);
}

} // namespace zr
