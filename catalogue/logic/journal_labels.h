#pragma once

#include "catalogue/logic/journal_log.h"
#include "platform/core/transaction.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <string>

// The change log as people read it: the stored rows keep the commands' codes and the raw values (ordering keys,
// rights flags, the root's "\root"); where the log is shown they read in Chinese, with what each value is.
namespace zr {

// The command's name in Chinese ("重命名" for "rename"); a code no command writes stays as it is.
QString log_command_label(const QString& code);

struct log_text
{
    QString command; // log_command_label
    QString entry;   // the root as root_label
    QString change;  // what changed, "次序 LWM005 → LWM004"
};

// The row as it is shown; root_label stands for the root wherever the row names it.
log_text log_row_text(const log_row& r, const QString& root_label);

// The same on a row's UTF-8 bytes, appended to out, for a log printed row by row without making its texts (a plain
// byte string: a million rows append a dozen times each).
struct log_bytes
{
    QByteArrayView command;
    QByteArrayView entry;
    QByteArrayView before;
    QByteArrayView after;
};
void append_command_label(std::string& out, QByteArrayView command);
void append_entry(std::string& out, QByteArrayView entry, QByteArrayView root_label);
void append_change(std::string& out, const log_bytes& r, QByteArrayView root_label);

// What the catalogue window calls the root: the organisation name, "VORDEN" when the database names none.
QString log_root_label(transaction& t);

} // namespace zr
