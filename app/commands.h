#pragma once

#include <QString>

namespace zr {

struct app_context;

// `vorden sessions`: the session job from the command line; 0 when it finished, otherwise the error is printed.
int run_sessions_command(app_context& app);
// `vorden ping SITE`: a ping run over the site and its children, printing the graded rows.
int run_ping_command(app_context& app, const QString& site, bool json);

} // namespace zr
