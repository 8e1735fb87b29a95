#pragma once

#include <QString>

#include <span>
#include <string_view>

namespace zr {

// The kind of a stored run, as the figures count it: in maintenance before behind its parent; the runs of neither
// are reachable ("通", "[通]"), unreachable ("不通") or untested. The letter is how the SQL of the rollup and of the
// figures names the kind (run_kind_sql() gives it for a history row).
enum class run_kind : char { maintenance = 'm', behind = 'b', reachable = 'u', down = 'd', untested = 'x' };

// The statuses of a measured run and the kind each counts as, in the order run_kind_sql() binds them. A status that
// is not here is an untested run. This table is the one place a status becomes a kind: kind_of_run reads it, and the
// SQL of the rollup, the figures and the prune is made from it.
struct measured_status
{
    std::string_view status; // UTF-8, as ping_grading.h spells it
    run_kind kind;
};
std::span<const measured_status> measured_statuses();

run_kind kind_of_run(std::string_view status_utf8, bool behind_parent, bool in_maintenance);
run_kind kind_of_run(const QString& status, bool behind_parent, bool in_maintenance);

// Whether a run of the kind was measured: its echoes and its losses count.
constexpr bool measured_kind(run_kind k)
{
    return k == run_kind::reachable || k == run_kind::down;
}

} // namespace zr
