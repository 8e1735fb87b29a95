#pragma once

#include <QString>

namespace zr {

// "提示信息": the title of the message boxes that say why something did not happen, and, with the database's text
// after it, of those that say a connection or a statement failed.
inline QString notice_title()
{
    using namespace Qt::StringLiterals;
    return u"提示信息"_s;
}

} // namespace zr
