#pragma once

#include "platform/core/result.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zr {

class grid;
class transaction;

// What of an entry held the text found: flags, more than one when more did.
namespace find_field {
inline constexpr unsigned name = 1;
inline constexpr unsigned designer = 2; // the user code or the designer text
inline constexpr unsigned description = 4;
} // namespace find_field

struct find_hit
{
    long row = 0;        // in the catalogue grid
    unsigned fields = 0; // find_field flags
};

struct find_outcome
{
    std::vector<find_hit> listed; // the first hits in grid order, at most as many as asked for
    long total = 0;               // every hit, the listed ones included
    QString error;                // the database's text when the descriptions could not be read; nothing is found then
};

// The entries' descriptions, which the catalogue grid does not hold: one pass that asks `holds` of each description
// (as UTF-8 bytes, valid during the call only; from several threads at once) and hands the names of those it holds
// to `found`, on the caller's thread; failed with the database's text.
using description_test = std::function<bool(QByteArrayView description)>;
using found_name = std::function<void(QByteArrayView name)>;
// With names given, only the descriptions of the entries so named are read.
using description_pass =
  std::function<status(const description_test& holds, const found_name& found, const QStringList* names)>;
// The pass over the catalogue table on an open connection, one row held at a time. On SQLite, when parts > 1 and
// the table has at least parts x least_per_part rowids, the rowids are read in that many ranges at once, each on a
// read-only connection of its own to the file.
description_pass descriptions_on(transaction& t, int parts = 1, long long least_per_part = 50000);

// The entries of a rebuilt catalogue grid (d_vorden_tool's columns, in tree order) whose name, designer or
// description holds text as plain characters ("%" and "_" only themselves), case-insensitively as QString compares;
// an empty text is found nowhere. Every row but the first is searched: the tree shows each of them, wherever its
// parents lead (below the reserved system folder too), while the first row is the root item, which shows the
// organisation name. The cells are searched as the grid keeps their bytes; only rows past the first `most` hits are
// not told apart by field. The descriptions come from one pass of `descriptions`, each placed on the grid row that
// row_of gives its name (0: an entry the grid does not hold, left out).
find_outcome find_entries(const grid& g,
                          const QString& text,
                          long most,
                          const description_pass& descriptions,
                          const std::function<long(const QString& name)>& row_of);

} // namespace zr
