/*
 * Builds the query for the organisation's name, the same text for each dialect.
 */
#include "navigator/logic/navigator_statements.h"

using namespace Qt::StringLiterals;

namespace zr::navigator_sql {

bound_sql system_name(dialect)
{
    return { u"select version_text from report_version where version_number ='单位' "_s, {} };
}

} // namespace zr::navigator_sql
