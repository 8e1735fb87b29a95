/*
 * Blank text yields the fallback without a range check, and a whole number from low to high, both
 * included, yields itself; anything else, such as "7d", yields no days and a problem text.
 */
#include "platform/core/retention.h"

using namespace Qt::StringLiterals;

namespace zr {

retention retention_from(const retention_setting& setting, const std::optional<QString>& text)
{
    const QString value = text.value_or(QString()).trimmed();
    if (value.isEmpty())
        return { setting.fallback, {} };
    bool ok = false;
    const int days = value.toInt(&ok);
    if (ok && days >= setting.low && days <= setting.high)
        return { days, {} };
    return { std::nullopt,
             u"[%1] %2=%3 不是 %4 到 %5 之间的整天数：没有清理旧的记录"_s.arg(
               setting.section, setting.key, value, QString::number(setting.low), QString::number(setting.high)) };
}

} // namespace zr
