#pragma once

#include "platform/core/raw_cell.h"
#include "platform/core/result.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace zr {

// Reads a query over a SQLite file in parts at once, each part on a read-only connection and a thread of its own:
// part i runs sql with ranges[i] bound to its two "?" (a rowid range, say). row(i, cells) gets the first `columns`
// cells of each row of part i on that part's thread, texts as UTF-8 valid during the call only; calls for different
// parts overlap. A part waits for a writer's lock at most busy_ms. The rows of all parts, or the first part's error.
using part_cell_reader = std::function<void(int part, const raw_cell* cells)>;
result<long> read_sqlite_parts(const QString& path,
                               const QString& sql,
                               const std::vector<std::pair<long long, long long>>& ranges,
                               int columns,
                               int busy_ms,
                               const part_cell_reader& row);

} // namespace zr
