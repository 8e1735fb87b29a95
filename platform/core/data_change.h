#pragma once

#include <QString>

#include <map>
#include <vector>

namespace zr {

// One row that a committed change wrote. Rows that merely follow a written row (children that name a renamed
// parent) are not listed: whoever shows the written row reads them again with it.
struct changed_row
{
    QString key{};        // the row's key after the change; for a row taken out, the key it had
    QString key_before{}; // a renamed row's key before the change; null when the key stayed
    bool removed = false;
    // The values the change gave the row, by column name; columns not named kept theirs. A row put in names the
    // columns that decide where it is shown.
    std::map<QString, QString> values{};
};

// What one committed change wrote to one table, told to the open windows so that those showing the table can tell
// whether what they show is still true without reading it again.
struct data_change
{
    QString table{};
    std::vector<changed_row> rows{};
    // Rows besides those listed changed too (codes renumbered): whoever shows the table reads it again.
    bool other_rows = false;
};

} // namespace zr
