/*
 * Recognises an administrator by a capital T in the rights flags.
 */
#include "catalogue/logic/user_rights.h"

#include "platform/core/gbk.h"

using namespace Qt::StringLiterals;

namespace zr {

bool is_administrator(const QString& rights_flags)
{
    return gbk::mid(rights_flags, 10, 1) == u"T"_s;
}

} // namespace zr
