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
             u"[%1] %2=%3 is not a whole number of days from %4 to %5: nothing is purged"_s.arg(
               setting.section, setting.key, value, QString::number(setting.low), QString::number(setting.high)) };
}

} // namespace zr
