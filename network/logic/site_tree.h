#pragma once

#include <QString>

#include <vector>

namespace zr {

// The tree label of a site row: the bare name for the first row; for every later row the name, 28 minus the
// address's length spaces (none when that is not positive), "[", the address and "]", so the part after the name
// is exactly 30 long for addresses of up to 28 (lengths in GBK bytes).
QString site_label(const QString& name, const QString& address, bool first_row);

// The site's picture (1-based): the first character of join_typ as a digit, plus 1; 1 when it is not a digit.
int site_picture(const QString& join_typ);

// The site name a label stands for: the whole label of the tree's first top-level item, else the label without
// its last 30 bytes (the address part); for an address longer than 28 bytes, the label up to that address's "[".
QString site_name_from_label(const QString& label, bool first_top_item);

// 1 + the number of backslashes in sx.
int site_level(const QString& sx);

// For rows in grid order (ascending sx), the row each one hangs under: 0 for the top level, else the 1-based row.
// A row goes under the last row seen one level up; a level with no row seen yet puts it at the top level. The
// table of last rows per level grows with the deepest row, so rows below nine levels keep their place too.
std::vector<long> site_parents(const std::vector<QString>& sx_values);

} // namespace zr
