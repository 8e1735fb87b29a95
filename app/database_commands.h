#pragma once

#include "host/database_upgrades.h"

#include <QString>

namespace zr {

// `vorden init-db [--demo]`: the schema (and the demo data) on the database the settings file describes, then the
// features' work on it, which says how it goes on standard error.
int run_init_db_command(const QString& settings_path, bool demo, const database_upgrade_registry& upgrades);
// `vorden copy-db --from SOURCE_SETTINGS [--replace]`: every table from the source database into this one.
int run_copy_db_command(const QString& settings_path, const QString& source_settings_path, bool replace);

} // namespace zr
