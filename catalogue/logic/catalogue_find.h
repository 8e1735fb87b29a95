#pragma once

#include <QString>

#include <vector>

namespace zr {

class grid;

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
};

// The entries of a rebuilt catalogue grid (d_vorden_tool's columns, in tree order) whose name, designer or
// description holds text as plain characters ("%" and "_" only themselves), case-insensitively as QString compares;
// an empty text is found nowhere. Every row but the first is searched: the tree shows each of them, wherever its
// parents lead (below the reserved system folder too), while the first row is the root item, which shows the
// organisation name. The cells are searched as the grid keeps their bytes; only rows past the first `most` hits are
// not told apart by field.
find_outcome find_entries(const grid& g, const QString& text, long most);

} // namespace zr
