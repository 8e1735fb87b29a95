#pragma once

#include <QString>

#include <functional>
#include <optional>

// Test seams of the data layer: make the next connections, or the Nth data statement from now, fail with a given
// error text, or run a hook before each data statement (to let another connection act at that moment).
namespace zr::seams {

void fail_connections(const QString& error_text);
void connections_ok();
// The error text the next connection fails with, when connections are set to fail.
std::optional<QString> connection_failure();

// The nth data statement from now (1 = the next one) fails with error_text.
void fail_statement(int nth, const QString& error_text);
// Called by the data layer before each data statement; the injected failure for this one, if any.
std::optional<QString> next_statement(const QString& sql);

using statement_hook = std::function<void(const QString& sql)>;
void set_statement_hook(statement_hook hook);

void reset();

} // namespace zr::seams
