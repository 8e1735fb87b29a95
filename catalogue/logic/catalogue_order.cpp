#include "catalogue/logic/catalogue_order.h"

#include "catalogue/logic/catalogue_names.h"
#include "catalogue/logic/catalogue_tree.h"
#include "catalogue/logic/decimal_text.h"
#include "catalogue/logic/prefetch.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace zr {

QString root_key()
{
    return u"\\ LWM00\\"_s;
}

QString loop_key()
{
    return u"\\zzzz\\\\"_s;
}

QString orphan_key()
{
    return u"\\zzzz\\zzzz\\"_s;
}

int key_part_width(long n)
{
    return std::max(5, int(QString::number(n).size()));
}

namespace {

part_kind kind_of(const QString& sql_id, const QString& sql_nono)
{
    if (sql_id == root_sql_id())
        return part_kind::root;
    return is_task_menu_code(sql_nono) ? part_kind::task_menu : part_kind::number;
}

// Appends row's key part to text.
void append_part(QString& text, long row, int width, part_kind kind, const QString& sql_nono)
{
    switch (kind) {
        case part_kind::root:
            text += root_key();
            return;
        case part_kind::task_menu:
            text += u' ';
            text += sql_nono;
            return;
        case part_kind::number:
            append_decimal(text, (unsigned long)row, width);
            return;
    }
}

qsizetype part_length(int width, part_kind kind, const QString& sql_nono)
{
    switch (kind) {
        case part_kind::root:
            return 8;
        case part_kind::task_menu:
            return 1 + sql_nono.size();
        case part_kind::number:
            return width;
    }
    return 0;
}

} // namespace

QString key_part(long row, int width, const QString& sql_id, const QString& sql_nono)
{
    QString part;
    append_part(part, row, width, kind_of(sql_id, sql_nono), sql_nono);
    return part;
}

key_parts classify_key_parts(const catalogue_columns& c, const step_report& report)
{
    const long n = c.rows();
    key_parts parts;
    parts.width = key_part_width(n);
    parts.kind.reserve(size_t(n));
    for (long i = 1; i <= n; ++i) {
        parts.kind.push_back(kind_of(c.sql_id[size_t(i - 1)], c.sql_nono[size_t(i - 1)]));
        if (report)
            report(i);
    }
    return parts;
}

namespace {

// One row's walk up its chain: the rows passed (the row itself first) and how it ended.
struct walk
{
    enum class end { finished_ancestor, loop, orphan } how = end::finished_ancestor;
    QVarLengthArray<long, 32> passed; // rows whose key parts make up the path, nearest to the row first
    long ancestor = 0;                // the row whose key the path starts with
};

// Each row's parent row, looked up once: pass 2 climbs the same links many times.
struct parent_links
{
    std::vector<long> row; // index: row - 1; 0 when no row has the parent's name
    long root = 0;         // the row a re-hung parent "\root" leads to
};

parent_links link_parents(const catalogue_columns& c, const name_index& by_name)
{
    parent_links links;
    links.row = by_name.first_rows(c.parenid);
    links.root = by_name.first_row(root_sql_id());
    return links;
}

// A row's key is finished when the row came before the one being walked, or it is the root, whose key part is its
// whole key. The chain loops when the walk comes back to a row it has already passed; visited holds, per row, the
// last walk that passed it, so that the test costs nothing per step.
walk walk_up(long i, const key_parts& parts, const parent_links& links, std::vector<long>& visited)
{
    walk w;
    long row = i;
    for (;;) {
        if (visited[size_t(row)] == i) {
            w.how = walk::end::loop;
            w.ancestor = row;
            return w;
        }
        visited[size_t(row)] = i;
        if (row < i || parts.kind[size_t(row - 1)] == part_kind::root) {
            w.ancestor = row;
            return w;
        }
        w.passed.append(row);
        const long parent = links.row[size_t(row - 1)];
        if (parent == 0) {
            w.how = walk::end::orphan;
            return w;
        }
        row = parent;
    }
}

} // namespace

ordering_outcome write_ordering_links(catalogue_columns& c,
                                      const key_parts& parts,
                                      const name_index& by_name,
                                      const step_report& report)
{
    const long n = c.rows();
    parent_links links = link_parents(c, by_name);
    std::vector<long> visited(size_t(n) + 1, 0);
    ordering_outcome out;
    out.key_parent.assign(size_t(n), 0);
    out.top_key.assign(size_t(n), 0);
    // Most walks stop at the parent: fetch its mark early.
    constexpr long ahead = 16;
    for (long i = 1; i <= n; ++i) {
        if (i + ahead <= n) {
            if (const long p = links.row[size_t(i + ahead - 1)]; p != 0)
                prefetch(&visited[size_t(p)]);
        }
        const walk w = walk_up(i, parts, links, visited);
        if (w.how == walk::end::loop) {
            c.parenid[size_t(w.ancestor - 1)] = root_sql_id();
            links.row[size_t(w.ancestor - 1)] = links.root;
            out.rehung.push_back(w.ancestor);
            out.top_key[size_t(i - 1)] = 1;
        } else if (w.how == walk::end::orphan) {
            out.top_key[size_t(i - 1)] = 2;
        } else if (!w.passed.isEmpty()) {
            out.key_parent[size_t(i - 1)] = w.passed.size() > 1 ? w.passed[1] : w.ancestor;
        }
        if (report)
            report(n + i);
    }
    return out;
}

ordering_keys::ordering_keys(const catalogue_columns& c, const key_parts& parts, const ordering_outcome& outcome)
  : kind_(parts.kind)
  , key_parent_(outcome.key_parent)
  , top_key_(outcome.top_key)
  , width_(parts.width)
{
    for (size_t r = 0; r < kind_.size(); ++r)
        if (kind_[r] == part_kind::task_menu)
            task_codes_.emplace_back(long(r) + 1, c.sql_nono[r]);
}

const QString& ordering_keys::code_of(long row) const
{
    static const QString none;
    const auto at =
      std::lower_bound(task_codes_.begin(), task_codes_.end(), row, [](const std::pair<long, QString>& code, long r) {
          return code.first < r;
      });
    return at != task_codes_.end() && at->first == row ? at->second : none;
}

void ordering_keys::drop(long row)
{
    const auto at = std::lower_bound(dropped_.begin(), dropped_.end(), row);
    if (at == dropped_.end() || *at != row)
        dropped_.insert(at, row);
    width_ = key_part_width(long(kind_.size() - dropped_.size()));
}

long ordering_keys::append(long key_parent)
{
    kind_.push_back(part_kind::number);
    key_parent_.push_back(key_parent);
    if (!top_key_.empty())
        top_key_.push_back(0);
    width_ = key_part_width(long(kind_.size() - dropped_.size()));
    return long(kind_.size());
}

long ordering_keys::number_of(long row) const
{
    return row - long(std::lower_bound(dropped_.begin(), dropped_.end(), row) - dropped_.begin());
}

QString ordering_keys::text(long row) const
{
    if (row < 1 || size_t(row) > key_parent_.size())
        return QString();
    // The rows from this one up to the first without a key parent, whose key is one of the whole keys.
    std::vector<long> chain;
    long r = row;
    while (key_parent_[size_t(r - 1)] != 0) {
        chain.push_back(r);
        r = key_parent_[size_t(r - 1)];
    }
    const unsigned char top = top_key_.empty() ? 0 : top_key_[size_t(r - 1)];
    QString start = top == 1 ? loop_key() : (top == 2 ? orphan_key() : root_key());
    qsizetype length = start.size();
    for (long k : chain)
        length += part_length(width_, kind_[size_t(k - 1)], code_of(k)) + 1;
    QString key;
    key.reserve(length);
    key += start;
    for (size_t p = chain.size(); p-- > 0;) {
        const long k = chain[p];
        append_part(key, number_of(k), width_, kind_[size_t(k - 1)], code_of(k));
        key += u'\\';
    }
    return key;
}

std::vector<QString> ordering_keys::all() const
{
    std::vector<QString> keys;
    keys.reserve(key_parent_.size());
    for (size_t r = 1; r <= key_parent_.size(); ++r)
        keys.push_back(text(long(r)));
    return keys;
}

int key_level(const QString& key)
{
    return int(key.count(u'\\')) - 1;
}

int item_picture(bool folder, const QString& sql_nono)
{
    if (!folder)
        return 4;
    return is_task_menu_code(sql_nono) ? 2 : 3;
}

std::vector<planned_item> plan_tree(const std::vector<long>& order,
                                    const std::vector<long>& key_parent,
                                    const catalogue_columns& retrieved)
{
    const size_t n = order.size();
    // Pictures and new positions in retrieval order, where the rows lie one after the other in memory.
    std::vector<char> picture(n);
    for (size_t r = 0; r < n; ++r)
        picture[r] = char(item_picture(retrieved.folder[r] != 0, retrieved.sql_nono[r]));
    std::vector<long> position(n);
    for (size_t k = 0; k < n; ++k)
        position[size_t(order[k] - 1)] = long(k) + 1;
    std::vector<planned_item> plan(std::max<size_t>(n, 1) + 1);
    for (size_t k = 1; k < n; ++k) {
        const size_t r = size_t(order[k] - 1);
        const long parent = key_parent[r];
        plan[k + 1] = planned_item{ parent == 0 ? 1 : position[size_t(parent - 1)], picture[r] };
    }
    return plan;
}

std::vector<bool> task_menus_to_expand(const std::vector<long>& order, const catalogue_columns& retrieved)
{
    const size_t n = order.size();
    std::vector<long> position(n);
    for (size_t k = 0; k < n; ++k)
        position[size_t(order[k] - 1)] = long(k) + 1;
    // The last sorted position of a task-menu row naming each parent: sorted row i has a task-menu child among rows
    // i .. n when that is >= i.
    QHash<QString, long> last_task_child;
    std::vector<size_t> task_rows;
    for (size_t r = 0; r < n; ++r) {
        if (!is_task_menu_code(retrieved.sql_nono[r]))
            continue;
        task_rows.push_back(r);
        const QString& parent = retrieved.parenid[r];
        if (!parent.isNull()) {
            long& last = last_task_child[parent];
            last = std::max(last, position[r]);
        }
    }
    std::vector<bool> expand(n + 1, false);
    for (size_t r : task_rows) {
        const long i = position[r];
        if (i >= 2 && !retrieved.sql_id[r].isNull())
            expand[size_t(i)] = last_task_child.value(retrieved.sql_id[r], 0) >= i;
    }
    return expand;
}

std::vector<long> reveal_chain(const QString& id,
                               const std::vector<long>& order,
                               const catalogue_columns& retrieved,
                               const name_index& by_name)
{
    return walk_ancestors(
             id,
             long(order.size()),
             [&by_name](const QString& x) { return by_name.first_row(x); },
             [&](long r) { return retrieved.parenid[size_t(order[size_t(r - 1)] - 1)]; })
      .rows;
}

} // namespace zr
