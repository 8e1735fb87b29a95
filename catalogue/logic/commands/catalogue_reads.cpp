/*
 * Reads a single value and folds a failed statement, a missing row and an empty row into one empty
 * result.
 */
#include "catalogue/logic/commands/catalogue_reads.h"

using namespace Qt::StringLiterals;

namespace zr {

std::optional<QVariant> organisation_name(transaction& t)
{
    const auto found = t.select_row(u"select version_text from report_version where version_number ='100' "_s);
    if (!found.ok() || !found.value() || found.value()->isEmpty())
        return std::nullopt;
    return found.value()->at(0);
}

} // namespace zr
