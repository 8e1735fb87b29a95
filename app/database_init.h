#pragma once

#include "host/database_upgrades.h"
#include "platform/core/result.h"
#include "platform/core/transaction.h"

#include <functional>

namespace zr {

// Creates what is missing of the schema of the database p describes, whatever its dialect, the "Report" part
// included (attached file, schema or database); with demo, the demo data then goes into those of its tables that
// are still empty. Safe to run again. A login that may not create tables gets a message that says so.
status init_database(const connection_params& p, bool demo);
// The same, then the features' work on the database (host/database_upgrades.h), each line it says handed to say.
status init_database(const connection_params& p,
                     bool demo,
                     const database_upgrade_registry& upgrades,
                     const std::function<void(const QString& line)>& say);

// Loads the demo data on an open connection into the tables that were empty before it started.
status load_demo_data(transaction& t);

// The name of the "Report" schema (PostgreSQL) or database (Transact-SQL) of a server connection.
QString report_name(const connection_params& p);

} // namespace zr
