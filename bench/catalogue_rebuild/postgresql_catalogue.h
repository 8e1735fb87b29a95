#pragma once

#include "bench/catalogue_common/synthetic_catalogue.h"

#include "platform/core/transaction.h"

#include <QProcessEnvironment>
#include <QStringList>

namespace zr::bench {

// The PostgreSQL server to measure on is the one the environment names as `scripts/pg-throwaway start` prints it:
// ZR_PG_HOST, ZR_PG_PORT, ZR_PG_USER, ZR_PG_DB, the password in the file PGPASSFILE names. What is not named there
// is left to libpq's own defaults (PGHOST, PGPORT, PGUSER, PGDATABASE, ~/.pgpass).

// False in a build without libpq.
bool postgresql_built();

// A QPSQL connection to the catalogue in schema, as the application makes it: the schema first on the search path,
// its "Report" database the schema beside it.
connection_params postgresql_params(const QString& schema);

// psql's arguments and environment for a session on schema.
QStringList psql_arguments();
QProcessEnvironment psql_environment(const QString& schema);

// Makes schema (a new one) and the schema of its "Report" database, the catalogue's tables in them by the schema
// script, and copies rows into sql_type.
status write_postgresql_catalogue(const QString& schema, const std::vector<catalogue_row>& rows);

// Drops schema and its "Report" schema with all they hold, when they are there.
status drop_postgresql_catalogue(const QString& schema);

} // namespace zr::bench
