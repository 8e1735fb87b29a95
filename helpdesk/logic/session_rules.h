#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace zr {

// One row of login_run, built from a busy session.
struct busy_session
{
    long long id = 0;    // the session number, any fraction dropped
    QString cadre_no;    // the session's host name, cut to the six bytes of login_run.cadre_no
    QString user_code;   // the whole host name: the user it marks as querying
    QVariant login_dbas; // the database, cut to its column
    QVariant login_stat; // the command, cut to its column; null stays null
};

// The login_run row for a session row, or none when the session is idle: a session is busy unless its command is
// "AWAITING COMMAND" (a session without a command counts as busy). Text cells lose the blanks that
// fixed-width server columns pad them with; a missing host name is empty text.
std::optional<busy_session> busy_session_from(const QVariant& spid,
                                              const QVariant& hostname,
                                              const QVariant& dbname,
                                              const QVariant& cmd);

} // namespace zr
