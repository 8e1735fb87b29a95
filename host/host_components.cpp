/*
 * Gives each of these host controls a kind string equal to its class name.
 */
#include "host/host_components.h"

using namespace Qt::StringLiterals;

namespace zr {

QString uo_splitx::kind() const
{
    return u"uo_splitx"_s;
}

QString uo_right::kind() const
{
    return u"uo_right"_s;
}

QString uo_dw_four::kind() const
{
    return u"uo_dw_four"_s;
}

} // namespace zr
