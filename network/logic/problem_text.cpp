/*
 * Turns a problem or an event into the cells of one list row. Cells are told apart only by their
 * position, so their order has to stay that of the window's columns, and a missing value gives an
 * empty cell instead of leaving one out.
 */
#include "network/logic/problem_text.h"

#include "network/logic/event_text.h"
#include "network/logic/maintenance.h"

using namespace Qt::StringLiterals;

namespace zr {

QStringList problem_cells(const current_problem& p)
{
    // Either field alone marks an acknowledgement. Only then does a missing end mean "until it
    // recovers"; without an acknowledgement the cell stays empty.
    const bool acknowledged = !p.ack_by.isEmpty() || !p.ack_comment.isEmpty();
    QString until;
    if (acknowledged)
        until = p.ack_until ? maintenance_time_text(*p.ack_until) : u"恢复为止"_s;
    return { p.id_name,
             p.id,
             p.root_cause,
             p.since.isValid() ? maintenance_time_text(p.since) : QString(),
             outage_length_text(p.seconds_down),
             p.probes.join(u"、"_s),
             p.ack_by,
             p.ack_comment,
             until,
             p.in_maintenance ? u"是"_s : QString() };
}

QStringList event_cells(const site_event& e)
{
    return { e.at.isValid() ? maintenance_time_text(e.at) : QString(),
             event_kind_text(e.kind),
             e.old_state,
             e.new_state,
             e.probe == whole_network_probe() ? u"全网"_s : e.probe,
             e.root_cause,
             e.in_maintenance ? u"是"_s : QString(),
             e.outage_seconds ? outage_length_text(*e.outage_seconds) : QString(),
             e.by,
             e.comment };
}

} // namespace zr
