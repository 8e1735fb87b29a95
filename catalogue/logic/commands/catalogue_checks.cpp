#include "catalogue/logic/commands/catalogue_checks.h"

#include "catalogue/logic/catalogue_names.h"
#include "catalogue/logic/catalogue_statements.h"
#include "platform/core/sql_dialect.h"

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

using kind = catalogue_expectation::kind;

struct entry_row
{
    QString parent;
    QString sql_qx;
};

// The row named name, read with a lock that keeps it as read until the transaction ends.
result<std::optional<entry_row>> locked_entry(transaction& t, const QString& name)
{
    using col = catalogue_sql::locked_entry_col;
    const bound_sql statement = catalogue_sql::locked_entry(t.sql_dialect(), name);
    const auto found = t.select_row(statement.sql, statement.values);
    if (!found)
        return result<std::optional<entry_row>>::failure(found.error());
    if (!found->has_value())
        return success(std::optional<entry_row>());
    const row_values& r = **found;
    return success(
      std::optional<entry_row>(entry_row{ value_at(r, col::parent).toString(), value_at(r, col::kind).toString() }));
}

result<bool> has_children(transaction& t, const QString& name)
{
    const bound_sql statement = catalogue_sql::locked_child(t.sql_dialect(), name);
    const auto found = t.select_row(statement.sql, statement.values);
    if (!found)
        return result<bool>::failure(found.error());
    return success(found->has_value());
}

// Walks the target's parents in the database, each row locked. A chain that meets the moved entry would close a
// loop: the window, walking its own older copy, did not see it, so the catalogue has changed. A chain that breaks
// off (a missing parent, a loop of its own) would leave the moved subtree cut off from the root.
result<write_end> walk_to_root(transaction& t, const QString& target, const QString& moved)
{
    QString current = target;
    // A chain longer than any tree the window can show means a loop the walk would never leave.
    for (int step = 0; step < 10000; ++step) {
        if (current == moved)
            return success(write_end::stale);
        if (current == root_sql_id())
            return success(write_end::done);
        const auto row = locked_entry(t, current);
        if (!row)
            return result<write_end>::failure(row.error());
        if (!row->has_value())
            return success(step == 0 ? write_end::stale : write_end::detached);
        current = (*row)->parent;
    }
    return success(write_end::detached);
}

result<write_end> check(transaction& t, const catalogue_expectation& e)
{
    if (e.what == kind::childless) {
        const auto children = has_children(t, e.name);
        if (!children)
            return result<write_end>::failure(children.error());
        return success(*children ? write_end::stale : write_end::done);
    }
    if (e.what == kind::outside_of)
        return walk_to_root(t, e.name, e.other);
    const auto row = locked_entry(t, e.name);
    if (!row)
        return result<write_end>::failure(row.error());
    bool holds = row->has_value();
    if (holds && e.what == kind::entry_below)
        holds = (*row)->parent == e.other;
    if (holds && e.what == kind::folder)
        holds = is_folder((*row)->sql_qx);
    return success(holds ? write_end::done : write_end::stale);
}

} // namespace

catalogue_expectation entry_exists(const QString& name)
{
    return { kind::entry, name, {} };
}

catalogue_expectation entry_below(const QString& name, const QString& parent)
{
    return { kind::entry_below, name, parent };
}

catalogue_expectation has_no_children(const QString& name)
{
    return { kind::childless, name, {} };
}

catalogue_expectation folder_exists(const QString& name)
{
    return { kind::folder, name, {} };
}

catalogue_expectation reaches_root_outside(const QString& target, const QString& moved)
{
    return { kind::outside_of, target, moved };
}

QString catalogue_lock_name()
{
    return u"vorden catalogue structure"_s;
}

// The rollbacks end a check that wrote nothing: a rollback failing as well has nothing to add.
write_outcome check_catalogue(transaction& t, const std::vector<catalogue_expectation>& expected)
{
    if (const status locked = t.lock_for_change(catalogue_lock_name()); !locked) {
        (void)t.rollback();
        return { write_end::failed, locked.error() };
    }
    for (const catalogue_expectation& e : expected) {
        const auto end = check(t, e);
        if (!end) {
            (void)t.rollback();
            return { write_end::failed, end.error() };
        }
        if (*end != write_end::done) {
            (void)t.rollback();
            return { *end, {} };
        }
    }
    return { write_end::done, {} };
}

} // namespace zr
