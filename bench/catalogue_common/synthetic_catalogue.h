#pragma once

#include "platform/core/result.h"

#include <QString>

#include <vector>

namespace zr {
class transaction;
}

namespace zr::bench {

// One entry of a catalogue as it is stored: the columns of sql_type that the catalogue fills. sql_nono is empty for
// no value (null).
struct catalogue_row
{
    QString sql_id, parenid, sql_qx, sql_qx_nr, sql_user, sql_branch, sql_date, sql_no, sql_nono;
};

// A catalogue of n entries, in the order it is stored: folders, task-menu folders and queries up to 15 levels deep,
// about a tenth of them stored before their parents, with a few loops of parents and a few missing parents. The same
// n always gives the same catalogue.
std::vector<catalogue_row> synthetic_catalogue(long n);

// A catalogue of n entries that is one chain: the root, and each folder the only child of the one before, so that
// the deepest entry lies n - 1 levels down.
std::vector<catalogue_row> chain_catalogue(long n);

// A catalogue of n entries as designers keep one: 401 folders eight levels deep, one to four task-menu folders in
// each, the query entries spread over all of them; names of about 23 Chinese characters, descriptions of about 200.
// Stored parents first, as they were made. The same n always gives the same catalogue.
std::vector<catalogue_row> realistic_catalogue(long n);

// The SQLite file of the realistic catalogue of n entries, kept under the system's temporary folder from one run to
// the next (its name says the entries and the make of the rows), written first when it is not there yet.
result<QString> cached_realistic_catalogue(long n);

// The unit named in the catalogue's version record.
QString catalogue_unit();

// Runs the SQLite schema script of the source tree on t: the tables it has already stay as they are.
status run_sqlite_schema(transaction& t);

// Writes rows into the SQLite file path, created with the catalogue's table, its unit's version record and the rest
// of the schema.
status write_sqlite_catalogue(const QString& path, const std::vector<catalogue_row>& rows);

} // namespace zr::bench
