#pragma once

#include <QString>

namespace zr {

// `vorden init-db [--demo]`: the schema (and the demo data) on the database the settings file describes.
int run_init_db_command(const QString& settings_path, bool demo);
// `vorden copy-db --from SOURCE_SETTINGS [--replace]`: every table from the source database into this one.
int run_copy_db_command(const QString& settings_path, const QString& source_settings_path, bool replace);

} // namespace zr
