#pragma once

#include <QString>

namespace zr {

// The designer key of a designer text ("信息科：张三"): the text up to and including its first colon, a full-width
// colon ("：") winning over an ASCII one wherever they stand; the whole text when it has neither. The catalogue's
// rights check compares keys, so the catalogue and the host's rights function must cut them the same way.
QString designer_key(const QString& designer_text);

} // namespace zr
