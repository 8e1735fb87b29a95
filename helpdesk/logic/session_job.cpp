/*
 * Takes a snapshot of the sessions under the query login and records which users are busy. The
 * steps run in a fixed order on one transaction: reset all users to waiting, list the sessions,
 * find the job's own session, mark the busy users, then empty and refill login_run. Several steps
 * commit on their own, so a later failure does not undo them. The first error ends the job and is
 * returned as its result; on success the caller gets both the raw session rows and the busy ones.
 */
#include "helpdesk/logic/session_job.h"

#include "helpdesk/logic/helpdesk_statements.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

using helpdesk_sql::cell;
using helpdesk_sql::session_col;

// Shown when the server hides the state of the watched sessions from the job's login.
QString hidden_sessions_text(const QString& query_login)
{
    return u"联接所用的登录名无权查看登录名 %1 的会话状态（PostgreSQL 需要 pg_monitor 角色）"_s.arg(query_login);
}

status executed(transaction& t, const bound_sql& statement)
{
    if (auto done = t.execute(statement.sql, statement.values); !done)
        return fail(done.error());
    return ok_status();
}

// A failed statement returns before the commit and leaves the rollback to run_session_job.
status committed(transaction& t, const bound_sql& statement)
{
    if (status done = executed(t, statement); !done)
        return done;
    return t.commit();
}

result<std::optional<long long>> own_session(transaction& t)
{
    // An empty optional is a success meaning that there is no own session to leave out, as on
    // SQLite; a failure means that the query itself went wrong.
    const std::optional<bound_sql> own = helpdesk_sql::own_session(t.sql_dialect());
    if (!own)
        return success(std::optional<long long>());
    auto row = t.select_row(own->sql, own->values);
    if (!row)
        return result<std::optional<long long>>::failure(row.error());
    // No row, or a row without cells, is treated like a server without sessions, and this also
    // keeps front() from being called on an empty row.
    if (!row->has_value() || (*row)->isEmpty())
        return success(std::optional<long long>());
    return success(std::optional<long long>((*row)->front().toLongLong()));
}

// Read the way a grid retrieves, so that the rows and the reasons of a failure are the reader's own.
result<std::vector<row_values>> list_sessions(transaction& t, const QString& query_login)
{
    using outcome = result<std::vector<row_values>>;
    const bound_sql list = helpdesk_sql::session_list(t.sql_dialect(), query_login);
    // The enum counts from 0 and block_xloid is its last member with value 9, so 10 columns are
    // read. A column added after it would have to be named here.
    constexpr int columns = static_cast<int>(session_col::block_xloid) + 1;
    std::vector<row_values> rows;
    const auto read = t.read_cells(list.sql, list.values, columns, [&rows](const raw_cell* cells) {
        // The values are copied into a row of their own for each call. The driver's own value is
        // taken where there is one, otherwise the cell's converted value.
        row_values r;
        r.reserve(columns);
        for (int c = 0; c < columns; ++c)
            r.push_back(cells[c].driver_value ? *cells[c].driver_value : cells[c].value());
        rows.push_back(std::move(r));
    });
    if (!read)
        return outcome::failure(read.error());
    // Without the right to see them the server still lists the sessions, but without state or statement:
    // every user would silently end up waiting.
    for (const row_values& r : rows)
        if (cell(r, session_col::status).isNull())
            return outcome::failure(hidden_sessions_text(query_login));
    return success(std::move(rows));
}

// Marks the user of each busy session other than the job's own as querying, committing each.
result<std::vector<busy_session>> mark_busy_sessions(transaction& t,
                                                     const std::vector<row_values>& sessions,
                                                     std::optional<long long> own)
{
    std::vector<busy_session> busy;
    for (const row_values& r : sessions) {
        std::optional<busy_session> s = busy_session_from(cell(r, session_col::spid),
                                                          cell(r, session_col::hostname),
                                                          cell(r, session_col::dbname),
                                                          cell(r, session_col::cmd));
        // Rows that yield no busy session are skipped. The own id is compared only if there is
        // one; without it no session is left out.
        if (!s || (own && s->id == *own))
            continue;
        // A user with two busy sessions is marked twice with the same value, harmlessly, and gets
        // two entries in the result.
        const bound_sql mark = helpdesk_sql::mark_querying(t.sql_dialect(), t.params.report, s->user_code);
        if (status marked = committed(t, mark); !marked)
            return result<std::vector<busy_session>>::failure(marked.error());
        busy.push_back(std::move(*s));
    }
    return success(std::move(busy));
}

result<session_snapshot> job_steps(transaction& t, const QString& query_login)
{
    using outcome = result<session_snapshot>;
    const dialect d = t.sql_dialect();
    // The reset must come before the marking, or it would wipe the new marks. Users whose sessions
    // have ended return to waiting this way.
    if (status reset = committed(t, helpdesk_sql::reset_users(d, t.params.report)); !reset)
        return outcome::failure(reset.error());
    auto sessions = list_sessions(t, query_login);
    if (!sessions)
        return outcome::failure(sessions.error());
    auto own = own_session(t);
    if (!own)
        return outcome::failure(own.error());
    auto busy = mark_busy_sessions(t, *sessions, *own);
    if (!busy)
        return outcome::failure(busy.error());
    // login_run is emptied only after the sessions were read and marked, so a failure up to there
    // leaves its previous rows in place.
    if (status cleared = committed(t, helpdesk_sql::clear_login_run(d)); !cleared)
        return outcome::failure(cleared.error());
    // The inserts share the one commit below, so the new rows appear together or not at all. With
    // no busy session the table simply stays empty.
    for (const busy_session& s : *busy)
        if (status stored = executed(t, helpdesk_sql::insert_login_run(d, s)); !stored)
            return outcome::failure(stored.error());
    if (status done = t.commit(); !done)
        return outcome::failure(done.error());
    // The rows are moved into the snapshot, so sessions and busy must not be used after this.
    return success(session_snapshot{ std::move(sessions.value()), std::move(busy.value()) });
}

} // namespace

result<session_snapshot> run_session_job(transaction& t, const QString& query_login)
{
    auto s = job_steps(t, query_login);
    // Only work since the last commit is undone. If the third insert fails, the first two vanish,
    // but the emptied login_run and the users' marks stay. On a lost connection no rollback is
    // tried.
    if (!s && t.is_connected())
        (void)t.rollback(); // the failed step is what the caller reports
    return s;
}

} // namespace zr
