#include "network/logic/ping_progress.h"

namespace zr {

QString progress_text(long total, long step)
{
    return QString::number(total) + u':' + QString::number(step);
}

std::optional<long> progress_step(const QDateTime& begun, const QDateTime& now, long shown, long ping_row)
{
    const long step = long(begun.secsTo(now) / 5);
    if (step <= shown)
        return std::nullopt;
    const long total = 2 * ping_row;
    const long held = step >= total ? std::max(0L, total - 1) : step;
    // Once held, the text would only be set again to what it already says.
    if (held == shown)
        return std::nullopt;
    return held;
}

int marker_value(const std::optional<QString>& line)
{
    if (!line)
        return 0;
    bool ok = false;
    const int v = line->trimmed().toInt(&ok);
    return ok ? v : 0;
}

} // namespace zr
