/*
 * Answers each call with an empty optional, which is neither a value nor a failure, and uses none
 * of its arguments.
 */
#include "platform/pg_reader.h"

namespace zr {

std::optional<result<long>> read_postgresql(const QSqlDatabase&,
                                            const QString&,
                                            const QVariantList&,
                                            int,
                                            const cell_reader&)
{
    return std::nullopt;
}

} // namespace zr
