/*
 * Reads a pair of limits from text and checks that a warning and a critical pair are in order. The
 * two steps are separate: parsing one pair says nothing about how it stands to the other.
 */
#include "network/logic/monitor_thresholds.h"

#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace zr {

result<rta_loss_limit> parse_rta_loss(const QString& text)
{
    using out_t = result<rta_loss_limit>;
    const QStringList parts = text.split(u',');
    auto refused = [&] {
        return out_t::failure(u"'%1' 不是 RTA,LOSS% 形式的界限（先毫秒，再百分数；例如 100,20%）"_s.arg(text));
    };
    // A decimal comma is refused as well: "1,5,20%" splits into three parts.
    if (parts.size() != 2)
        return refused();
    QString loss = parts.at(1).trimmed();
    if (loss.endsWith(u'%'))
        loss.chop(1);
    bool rta_ok = false;
    bool loss_ok = false;
    const double rta = parts.at(0).trimmed().toDouble(&rta_ok);
    const double pl = loss.toDouble(&loss_ok);
    if (!rta_ok || !loss_ok || !std::isfinite(rta) || !std::isfinite(pl) || rta < 0 || pl < 0 || pl > 100)
        return refused();
    return success(rta_loss_limit{ rta, pl });
}

status check_thresholds(const monitor_thresholds& t)
{
    // Equal limits pass.
    if (t.warning.rta_ms > t.critical.rta_ms || t.warning.loss_percent > t.critical.loss_percent)
        return fail(u"警告界限 %1,%2% 高于严重界限 %3,%4%"_s.arg(t.warning.rta_ms)
                      .arg(t.warning.loss_percent)
                      .arg(t.critical.rta_ms)
                      .arg(t.critical.loss_percent));
    return ok_status();
}

} // namespace zr
