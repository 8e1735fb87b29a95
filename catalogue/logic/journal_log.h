#pragma once

#include "catalogue/logic/journal_statements.h"
#include "platform/core/result.h"
#include "platform/core/transaction.h"

#include <QString>
#include <QVariant>

#include <optional>

// The change log (`sql_type_log`): one row per catalogue command, written inside the command's transaction so that
// a command and its row are committed or rolled back together.
namespace zr {

// Who runs a catalogue command and which command it is. The writes handed one write their log row (and a delete its
// copy in the bin) before they commit; without one they keep no records. trash_days: how long the bin keeps what a
// delete puts in (nothing: keep everything).
struct command_record
{
    QString user;
    QString command;
    std::optional<int> trash_days = 30;
};

// The log row of one command's writes on its transaction: the value before the change is read first, the row is
// written after it. Nothing is read or written without a record.
class journal
{
public:
    journal(transaction& t, const std::optional<command_record>& record);

    // The value of one column of the entry's row before the command changes it; null without a record or when the
    // row is gone. When it cannot be read, change() fails with the database's text.
    QVariant before(const QString& entry, journal_sql::logged_column column);

    // The command's log row: entry, the value before and after.
    status change(const QString& entry, const QVariant& before, const QVariant& after);

private:
    transaction& t_;
    std::optional<command_record> record_;
    // A value before the change that could not be read: the log row cannot be written either.
    std::optional<QString> before_failed_;
};

// One log row, numbered after the last and timed by the server, inside the caller's transaction (not committed).
status write_log_row(transaction& t,
                     const QString& user,
                     const QString& command,
                     const QVariant& entry,
                     const QVariant& before,
                     const QVariant& after);

// The server's current time; failed when it cannot be read.
result<QDateTime> server_now(transaction& t);

// The text the log and the bin keep their times in.
QString journal_time_text(const QDateTime& time);

struct log_row
{
    QString time; // "yyyy-MM-dd HH:mm:ss", the server's time
    QString user;
    QString command;
    QString entry;
    QString before;
    QString after;
    long long no = 0; // log_no
};

} // namespace zr
