#pragma once

#include <QString>

namespace zr {

struct app_context;

// `vorden sessions`: the session job from the command line; 0 when it finished, otherwise the error is printed.
int run_sessions_command(app_context& app);
// `vorden ping SITE`: a ping run over the site and its children, printing the graded rows.
int run_ping_command(app_context& app, const QString& site, bool json);
// `vorden init-db [--demo]`: the schema (and the demo data) on the database the settings file describes.
int run_init_db_command(const QString& settings_path, bool demo);
// `vorden copy-db --from SOURCE_SETTINGS [--replace]`: every table from the source database into this one.
int run_copy_db_command(const QString& settings_path, const QString& source_settings_path, bool replace);

} // namespace zr
