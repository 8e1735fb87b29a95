#include "catalogue/tree_order.h"

#include "catalogue/catalogue_names.h"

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

QString key_part(long row, int width, const QString& sql_id, const QString& sql_nono)
{
    if (sql_id == root_sql_id())
        return root_key();
    if (is_task_menu_code(sql_nono))
        return u' ' + sql_nono;
    return u"%1"_s.arg(row, width, 10, QChar(u'0'));
}

void write_key_parts(catalogue_columns& c, const step_report& report)
{
    const long n = c.rows();
    const int width = key_part_width(n);
    c.key.resize(size_t(n));
    for (long i = 1; i <= n; ++i) {
        c.key[size_t(i - 1)] = key_part(i, width, c.sql_id[size_t(i - 1)], c.sql_nono[size_t(i - 1)]);
        if (report)
            report(i);
    }
}

namespace {

// One row's walk up its chain: the rows passed (the row itself first) and how it ended.
struct walk
{
    enum class end { finished_ancestor, loop, orphan } how = end::finished_ancestor;
    QVarLengthArray<long, 32> passed; // rows whose key parts make up the path, nearest to the row first
    long ancestor = 0;                // the row whose key the path starts with
};

// The chain loops when the walk comes back to a row it has already passed; visited holds, per row, the last
// walk that passed it, so that the test costs nothing per step.
walk walk_up(long i, const catalogue_columns& c, const name_index& by_name, std::vector<long>& visited)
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
        const QString& k = c.key[size_t(row - 1)];
        if (k.startsWith(u'\\')) {
            w.ancestor = row;
            return w;
        }
        w.passed.append(row);
        const long parent = by_name.first_row(c.parenid[size_t(row - 1)]);
        if (parent == 0) {
            w.how = walk::end::orphan;
            return w;
        }
        row = parent;
    }
}

QString path_of(const walk& w, const catalogue_columns& c)
{
    QString path = c.key[size_t(w.ancestor - 1)];
    for (qsizetype p = w.passed.size(); p-- > 0;) {
        path += c.key[size_t(w.passed[p] - 1)];
        path += u'\\';
    }
    return path;
}

} // namespace

std::vector<long> write_ordering_keys(catalogue_columns& c, const name_index& by_name, const step_report& report)
{
    const long n = c.rows();
    std::vector<long> visited(size_t(n) + 1, 0);
    std::vector<long> rehung;
    for (long i = 1; i <= n; ++i) {
        const walk w = walk_up(i, c, by_name, visited);
        QString path;
        if (w.how == walk::end::loop) {
            c.parenid[size_t(w.ancestor - 1)] = root_sql_id();
            rehung.push_back(w.ancestor);
            path = loop_key();
        } else if (w.how == walk::end::orphan) {
            path = orphan_key();
        } else {
            path = path_of(w, c);
        }
        c.key[size_t(i - 1)] = std::move(path);
        if (report)
            report(n + i);
    }
    return rehung;
}

int key_level(const QString& key)
{
    return int(key.count(u'\\')) - 1;
}

int item_picture(const QString& sql_qx, const QString& sql_nono)
{
    if (!is_folder(sql_qx))
        return 4;
    return is_task_menu_code(sql_nono) ? 2 : 3;
}

namespace {

// The key without its last part: what the parent's key is when the row was placed below it.
QStringView key_without_last_part(const QString& key)
{
    const qsizetype last = key.lastIndexOf(u'\\', key.size() - 2);
    return last < 0 ? QStringView() : QStringView(key).left(last + 1);
}

} // namespace

std::vector<planned_item> plan_tree(const catalogue_columns& sorted, const name_index& by_name)
{
    const long n = sorted.rows();
    std::vector<planned_item> plan(size_t(std::max(n, 1L)) + 1);
    std::vector<long> last_at_level(3, 0); // index = level; the root is level 1
    last_at_level[1] = 1;
    for (long i = 2; i <= n; ++i) {
        const QString& key = sorted.key[size_t(i - 1)];
        const int level = std::max(2, key_level(key));
        if (size_t(level) >= last_at_level.size())
            last_at_level.resize(size_t(level) + 1, 0);
        long parent = last_at_level[size_t(level - 1)];
        // Rows shown under a sentinel share one key; the slot would put their children below the last of them.
        const QString& parent_name = sorted.parenid[size_t(i - 1)];
        const long own = parent_name == root_sql_id() ? 0 : by_name.first_row(parent_name);
        if (own >= 1 && own < i && own != parent && sorted.key[size_t(own - 1)] == key_without_last_part(key))
            parent = own;
        if (parent == 0)
            parent = 1;
        plan[size_t(i)] = planned_item{parent, item_picture(sorted.sql_qx[size_t(i - 1)], sorted.sql_nono[size_t(i - 1)])};
        last_at_level[size_t(level)] = i;
    }
    return plan;
}

std::vector<bool> task_menus_to_expand(const catalogue_columns& sorted)
{
    const long n = sorted.rows();
    // The last task-menu row naming each parent: row i has a task-menu child among rows i .. n when that is >= i.
    QHash<QString, long> last_task_child;
    for (long j = 1; j <= n; ++j) {
        const QString& parent = sorted.parenid[size_t(j - 1)];
        if (!parent.isNull() && is_task_menu_code(sorted.sql_nono[size_t(j - 1)]))
            last_task_child.insert(parent, j);
    }
    std::vector<bool> expand(size_t(n) + 1, false);
    for (long i = 2; i <= n; ++i) {
        const QString& name = sorted.sql_id[size_t(i - 1)];
        if (name.isNull() || !is_task_menu_code(sorted.sql_nono[size_t(i - 1)]))
            continue;
        expand[size_t(i)] = last_task_child.value(name, 0) >= i;
    }
    return expand;
}

std::vector<long> reveal_chain(const QString& id, const catalogue_columns& sorted, const name_index& by_name)
{
    std::vector<long> rows;
    QString x = id;
    const long n = sorted.rows();
    while (!x.isNull() && x != root_sql_id() && long(rows.size()) < n) {
        const long r = by_name.first_row(x);
        if (r == 0)
            break;
        rows.push_back(r);
        x = sorted.parenid[size_t(r - 1)];
    }
    return rows;
}

} // namespace zr
