#pragma once

#include "platform/core/result.h"
#include "platform/core/transaction.h"

#include <QStringList>

namespace zr {

// What a database is, whatever the settings call it (another host name for the same server, a link to the same
// file, a Report left out that means the default): SQLite's files by device and inode, a PostgreSQL server by its
// system identifier with the database and the schemas the tables are in, a Transact-SQL server by its name with the
// databases.
struct database_identity
{
    QString kind;       // the dialect
    QString server;     // PostgreSQL: system_identifier; Transact-SQL: @@SERVERNAME; SQLite: empty
    QString database;   // PostgreSQL: current_database(); otherwise empty
    QStringList places; // the files, the schemas or the databases that hold the system's tables and "Report"'s
    Qt::CaseSensitivity names = Qt::CaseSensitive;
};

// The identity of the database that the connected transaction works on.
result<database_identity> identity_of(transaction& t);

// Whether the two share a table: a copy from one onto the other would empty what it reads.
bool same_database(const database_identity& a, const database_identity& b);

} // namespace zr
