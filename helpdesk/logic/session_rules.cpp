/*
 * Picks the working sessions out of the server's session list and turns the cells of each into the
 * values of a login_run row, removing blank padding before it compares or cuts text.
 */
#include "helpdesk/logic/session_rules.h"

#include "platform/core/gbk.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

constexpr long long cadre_no_bytes = 6;
constexpr long long login_run_text_bytes = 30;

// Fixed-width server columns come padded with blanks; the padding is not part of the value.
QString without_padding(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return text.left(end);
}

QVariant cell_text(const QVariant& cell, long long bytes)
{
    // Null is passed on as null rather than becoming empty text.
    if (cell.isNull())
        return QVariant();
    return gbk::left(without_padding(cell.toString()), bytes);
}

// What a session waiting for its client shows as its command.
QString awaiting_command()
{
    return u"AWAITING COMMAND"_s;
}

bool is_busy_command(const QVariant& cmd)
{
    return cmd.isNull() || without_padding(cmd.toString()) != awaiting_command();
}

} // namespace

std::optional<busy_session> busy_session_from(const QVariant& spid,
                                              const QVariant& hostname,
                                              const QVariant& dbname,
                                              const QVariant& cmd)
{
    if (!is_busy_command(cmd))
        return std::nullopt;
    busy_session s;
    // 12.7 becomes 12; a null number converts to 0.
    s.id = (long long)std::trunc(spid.toDouble());
    // The whole name is kept beside the cut one: "ab123456  " gives user_code "ab123456" and
    // cadre_no "ab1234". A null name leaves both empty.
    s.user_code = hostname.isNull() ? QString() : without_padding(hostname.toString());
    s.cadre_no = gbk::left(s.user_code, cadre_no_bytes);
    s.login_dbas = cell_text(dbname, login_run_text_bytes);
    s.login_stat = cell_text(cmd, login_run_text_bytes);
    return s;
}

} // namespace zr
