/*
 * Keeps the injected failures and the hook in one process-wide state. A connection failure stays
 * until it is cleared, while a statement failure fires once.
 */
#include "platform/core/seams.h"

#include <utility>

namespace zr::seams {

namespace {
struct state
{
    std::optional<QString> connection_error;
    int statement_countdown = 0;
    QString statement_error;
    statement_hook hook;
};
state& the_state()
{
    static state s;
    return s;
}
} // namespace

void fail_connections(const QString& error_text)
{
    the_state().connection_error = error_text;
}

void connections_ok()
{
    the_state().connection_error.reset();
}

std::optional<QString> connection_failure()
{
    return the_state().connection_error;
}

void fail_statement(int nth, const QString& error_text)
{
    the_state().statement_countdown = nth;
    the_state().statement_error = error_text;
}

std::optional<QString> next_statement(const QString& sql)
{
    state& s = the_state();
    if (s.hook)
        s.hook(sql);
    // Set to 2, the first call leaves 1 and passes, the second reaches 0 and fails, and later
    // calls pass. The hook has already run, even for the failing statement.
    if (s.statement_countdown > 0 && --s.statement_countdown == 0)
        return s.statement_error;
    return std::nullopt;
}

void set_statement_hook(statement_hook hook)
{
    the_state().hook = std::move(hook);
}

void reset()
{
    the_state() = state{};
}

} // namespace zr::seams
