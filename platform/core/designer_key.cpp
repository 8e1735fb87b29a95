/*
 * Looks for the full-width colon first and keeps the colon: "a:b：c" gives "a:b：", "a:b" gives
 * "a:".
 */
#include "platform/core/designer_key.h"

namespace zr {

QString designer_key(const QString& designer_text)
{
    qsizetype colon = designer_text.indexOf(QChar(0xFF1A)); // "："
    if (colon < 0)
        colon = designer_text.indexOf(u':');
    return colon < 0 ? designer_text : designer_text.left(colon + 1);
}

} // namespace zr
