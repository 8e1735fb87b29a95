/*
 * Sorts a run into its kind: the QString overload converts to UTF-8 and calls the other, where the
 * flags decide before the status is looked up.
 */
#include "network/logic/run_kind.h"

#include "network/logic/ping_grading.h"

#include <array>

namespace zr {

std::span<const measured_status> measured_statuses()
{
    // Static because the returned span only refers to the array, which must outlive the call.
    static const std::array<measured_status, 3> statuses{ {
      { status_reachable, run_kind::reachable },
      { status_partly, run_kind::reachable },
      { status_unreachable, run_kind::down },
    } };
    return statuses;
}

run_kind kind_of_run(std::string_view status_utf8, bool behind_parent, bool in_maintenance)
{
    // With both flags set, even an unreachable run counts as maintenance, not down.
    if (in_maintenance)
        return run_kind::maintenance;
    if (behind_parent)
        return run_kind::behind;
    for (const measured_status& s : measured_statuses())
        if (s.status == status_utf8)
            return s.kind;
    return run_kind::untested;
}

run_kind kind_of_run(const QString& status, bool behind_parent, bool in_maintenance)
{
    const QByteArray bytes = status.toUtf8();
    return kind_of_run(std::string_view(bytes.constData(), size_t(bytes.size())), behind_parent, in_maintenance);
}

} // namespace zr
