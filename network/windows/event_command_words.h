#pragma once

#include "host/host_context.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace zr {

// What `vorden events`, `vorden ack` and `vorden problems` share.

// The words of the command line sorted out: the command line hands the flags on without their values, so the word
// after a flag that takes one (value_flags, without "--") is read from the line as typed; the other positional words
// stay. raw: the line's words as bytes (the program's own name first), so that a value that is not UTF-8 is seen.
struct command_words
{
    std::map<QString, QByteArray> values; // flag -> its value's bytes as typed
    QStringList others;                   // the positional words that are no flag's value
};
command_words sort_command_words(const QString& command,
                                 const QStringList& positional,
                                 const QStringList& value_flags,
                                 const QList<QByteArray>& raw);
// The process's command line as bytes: /proc/self/cmdline, or the arguments Qt read made UTF-8 where it cannot be read.
QList<QByteArray> raw_command_line();

// A date or a date and time as the commands take it ("2026-01-05", "2026-01-05 08:00", "2026-01-05 08:00:00"), as
// a server wall clock; nothing for any other text.
std::optional<QDateTime> command_time(const QString& text);

// Who acknowledges: the signed-in user ([User] Code), else the system's user name; cut to 20 GBK bytes.
QString acting_user(const host_context& h);

// The database of the commands connected ([Tthisdata]); said on standard error when not.
bool connect_events_database(host_context& h);

void say_line(const QString& text);
void print_out(const QString& text);

} // namespace zr
