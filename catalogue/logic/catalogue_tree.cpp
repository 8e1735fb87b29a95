#include "catalogue/logic/catalogue_tree.h"

#include "catalogue/logic/catalogue_names.h"
#include "catalogue/logic/d_vorden_tool.h"
#include "catalogue/logic/tree_sort.h"
#include "platform/core/grid.h"

#include <algorithm>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace zr {

namespace col = vorden_tool_col;

namespace {

std::vector<QString> column_cells(const grid& g, int column)
{
    std::vector<QString> cells;
    cells.reserve(size_t(g.row_count()));
    for (long i = 1; i <= g.row_count(); ++i)
        cells.push_back(g.text(i, column));
    return cells;
}

// A column's cells where the grid keeps them, for the name lookups.
name_index::utf8_cells utf8_cells_of(const grid& g, int column)
{
    return [&g, column](long row, QByteArrayView* bytes) { return g.utf8(row, column, bytes); };
}

// The index of a column, made over a copy of its cells and then reading them where the grid keeps them.
void index_column(name_index& index, const grid& g, int column)
{
    index.build(column_cells(g, column));
    index.read_from(utf8_cells_of(g, column));
}

} // namespace

ancestor_walk walk_ancestors(const QString& name,
                             long rows,
                             const row_by_name& row_of,
                             const parent_by_row& parent_of,
                             walk_stop stop)
{
    ancestor_walk walk;
    QString x = name;
    for (long steps = 0; steps <= rows; ++steps) {
        if (x.isNull()) {
            walk.end = walk_end::no_parent;
            return walk;
        }
        if (x == root_sql_id()) {
            walk.end = walk_end::root;
            walk.last = std::move(x);
            return walk;
        }
        if (stop == walk_stop::at_root_or_system && x == reserved_system_id()) {
            walk.end = walk_end::system;
            walk.last = std::move(x);
            return walk;
        }
        const long r = row_of(x);
        if (r < 1) {
            walk.end = walk_end::missing;
            walk.last = std::move(x);
            return walk;
        }
        walk.rows.push_back(r);
        x = parent_of(r);
    }
    walk.end = walk_end::loop;
    walk.last = std::move(x);
    return walk;
}

// ---- lookups on the grid ----------------------------------------------------------------------------------------

catalogue_tree::catalogue_tree(const grid& g)
  : g_(g)
{
    // A command that changes the grid's names or parents without a rebuild leaves the lookups to be redone.
    watching_.push_back(QObject::connect(&g, &grid::cell_changed, [this](long, int column) {
        if (column == col::sql_id)
            names_valid_ = false;
        if (column == col::parenid)
            parents_valid_ = false;
    }));
    const auto rows_moved = [this] { names_valid_ = parents_valid_ = false; };
    watching_.push_back(QObject::connect(&g, &grid::rows_reset, rows_moved));
    watching_.push_back(QObject::connect(&g, &grid::row_inserted, rows_moved));
    watching_.push_back(QObject::connect(&g, &grid::row_deleted, rows_moved));
}

catalogue_tree::~catalogue_tree()
{
    for (const QMetaObject::Connection& c : watching_)
        QObject::disconnect(c);
}

long catalogue_tree::rows() const
{
    return g_.row_count();
}

long catalogue_tree::row_of(const QString& name) const
{
    if (!names_valid_) {
        index_column(by_name_, g_, col::sql_id);
        names_valid_ = true;
    }
    return by_name_.first_row(name);
}

long catalogue_tree::first_child_row(const QString& name) const
{
    // The rebuild leaves this index made; it is made again here only after a change the lookups did not follow.
    if (!parents_valid_) {
        index_column(by_parent_, g_, col::parenid);
        parents_valid_ = true;
    }
    return by_parent_.first_row(name);
}

QString catalogue_tree::parent_of(long r) const
{
    return g_.text(r, col::parenid);
}

ancestor_walk catalogue_tree::ancestors(const QString& name, walk_stop stop) const
{
    return walk_ancestors(
      name, rows(), [this](const QString& x) { return row_of(x); }, [this](long r) { return parent_of(r); }, stop);
}

bool catalogue_tree::has_repeated_names() const
{
    (void)row_of(QString());
    return by_name_.has_repeats();
}

catalogue_lookup catalogue_tree::lookup() const
{
    catalogue_lookup l;
    l.rows = rows();
    l.row_of = [this](const QString& name) { return row_of(name); };
    l.parent_of = [this](long r) { return parent_of(r); };
    return l;
}

void catalogue_tree::rename_row(grid& g, long r, const QString& to, const std::vector<long>& children)
{
    const QString from = g_.text(r, col::sql_id);
    const bool names = names_valid_, parents = parents_valid_ && !children.empty();
    if (names)
        by_name_.forget(from);
    if (parents)
        by_parent_.forget(from);
    g.set_item(r, col::sql_id, to);
    for (long child : children)
        g.set_item(child, col::parenid, to);
    names_valid_ = names;
    if (names)
        by_name_.add(to, r);
    if (parents) {
        parents_valid_ = true;
        by_parent_.add(to, *std::min_element(children.begin(), children.end()));
    }
}

void catalogue_tree::delete_row(grid& g, long r, long next_sibling)
{
    const QString name = g_.text(r, col::sql_id), parent = g_.text(r, col::parenid);
    const bool names = names_valid_, parents = parents_valid_;
    if (names)
        by_name_.forget(name);
    const bool first_child = parents && by_parent_.first_row(parent) == r;
    if (first_child)
        by_parent_.forget(parent);
    g.delete_row(r);
    names_valid_ = names;
    parents_valid_ = parents;
    if (names)
        by_name_.drop_row(r);
    if (parents)
        by_parent_.drop_row(r);
    if (first_child && next_sibling > r)
        by_parent_.add(parent, next_sibling - 1);
}

long catalogue_tree::insert_row(grid& g, long before, std::vector<QVariant> values, long deferred)
{
    const QString name = values.at(size_t(col::sql_id - 1)).toString();
    const QString parent = values.at(size_t(col::parenid - 1)).toString();
    const bool names = names_valid_, parents = parents_valid_;
    const long r = g.insert_retrieved(before, std::move(values), deferred);
    names_valid_ = names;
    parents_valid_ = parents;
    if (names) {
        by_name_.insert_row(r);
        by_name_.add(name, r);
    }
    if (parents) {
        by_parent_.insert_row(r);
        by_parent_.add(parent, r);
    }
    return r;
}

void catalogue_tree::forget()
{
    by_name_ = name_index();
    by_parent_ = name_index();
    names_valid_ = parents_valid_ = false;
}

void catalogue_tree::adopt_names(name_index names)
{
    by_name_ = std::move(names);
    names_valid_ = true;
}

void catalogue_tree::adopt_parents(const catalogue_columns& c, const std::vector<long>& order)
{
    // The grid holds c's rows in order now, their parents as pass 2 left them in c.
    by_parent_.build(c.parenid, order);
    by_parent_.read_from(utf8_cells_of(g_, col::parenid));
    parents_valid_ = true;
}

// ---- the rebuild ------------------------------------------------------------------------------------------------

rebuild_plan plan_rebuild(catalogue_columns& c, const step_report& report, name_index::utf8_cells kept)
{
    rebuild_plan plan;
    plan.parts = classify_key_parts(c, report);
    plan.names.build(c.sql_id);
    plan.outcome = write_ordering_links(c, plan.parts, plan.names, report);
    if (kept) {
        plan.names.read_from(std::move(kept));
        for (size_t r = 0; r < c.sql_id.size(); ++r)
            if (!is_task_menu_code(c.sql_nono[r]))
                c.sql_id[r] = QString();
    }
    plan.order = tree_sort(c, plan.parts, plan.outcome);
    plan.items = plan_tree(plan.order, plan.outcome.key_parent, c);
    // Every list of children gets its room at once: a big tree is built without growing.
    const long n = c.rows();
    plan.children.assign(size_t(std::max(n, 1L)) + 1, 0);
    for (long k = 2; k <= n; ++k)
        ++plan.children[size_t(plan.items[size_t(k)].parent_row)];
    plan.expand = task_menus_to_expand(plan.order, c);
    return plan;
}

// Columns 7 and 8 and the re-hung parents are written while the grid is still in retrieval order, where its rows lie
// one after the other in memory. The keys are made when a cell of column 7 is read: written out, those of a deep
// catalogue would take the square of its depth.
void write_rebuild(grid& g,
                   rebuild_plan& plan,
                   const catalogue_columns& c,
                   const std::vector<long>& handle,
                   const QString& root_label)
{
    const std::vector<long>& order = plan.order;
    const long n = plan.rows();
    {
        std::vector<long> handle_of_row(size_t(n) + 1, 0);
        for (long k = 1; k <= n; ++k)
            handle_of_row[size_t(order[size_t(k - 1)])] = handle[size_t(k)];
        plan.keys = std::make_shared<ordering_keys>(c, plan.parts, plan.outcome);
        g.set_deferred_texts(col::order_key, [keys = plan.keys](long row) { return keys->text(row); });
        for (long r = 1; r <= n; ++r)
            g.set_item(r, col::item_handle, qlonglong(handle_of_row[size_t(r)]));
        for (long r : plan.outcome.rehung)
            g.set_item(r, col::parenid, root_sql_id());
    }

    name_index& names = plan.names;
    g.reorder(order);
    const name_index::utf8_cells in_grid = utf8_cells_of(g, col::sql_id);
    if (order.empty()) {
        names.build({});
        return;
    }
    const QString first_name = g.text(1, col::sql_id);
    g.set_item(1, col::sql_id, root_label);
    // Without repeated names the first row of a name is its only row, wherever the sort moved it.
    if (names.has_repeats()) {
        index_column(names, g, col::sql_id);
        return;
    }
    std::vector<long> new_row(order.size());
    for (size_t k = 0; k < order.size(); ++k)
        new_row[size_t(order[k] - 1)] = long(k) + 1;
    names.renumber(new_row, in_grid, root_label, first_name);
}

} // namespace zr
