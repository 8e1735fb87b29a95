/*
 * Builds catalogues of n rows for the benchmarks and stores them in SQLite. Each generator first
 * lists plain entries with every parent ahead of its children, then stored_rows turns them into
 * full table rows; synthetic_catalogue also damages some parent links and shuffles the storage
 * order in between. All random choices come from one generator seeded from n and handed from step
 * to step, so adding, removing or reordering a draw changes everything drawn after it.
 * write_sqlite_catalogue recreates the file, its tables and its rows, and
 * cached_realistic_catalogue wraps it to reuse a finished file.
 */
#include "bench/catalogue_common/synthetic_catalogue.h"

#include "platform/core/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace zr::bench {

namespace {

// The working form of a row while the tree is built. parent holds the id of another entry, and
// code ends up in sql_nono, where an empty one is stored as NULL.
struct entry
{
    QString id, parent, kind, code;
};

const QString folder = u"文件夹"_s;

// Entries in creation order, every parent before its children.
std::vector<entry> grow_tree(long n, QRandomGenerator& random)
{
    std::vector<entry> rows;
    rows.reserve(size_t(n));
    // The root is its own parent and stays at index 0, which the later steps rely on. It is added
    // even when n is 0.
    rows.push_back({ u"\\root"_s, u"\\root"_s, folder, u"LWM00"_s });
    std::vector<std::pair<size_t, int>> folders{ { 0, 1 } }; // row, level
    long task_menus = 0;
    for (long k = 2; k <= n; ++k) {
        // Recent folders are chosen more often, so that chains grow deep.
        const size_t pick = random.bounded(2) == 0 && folders.size() > 64 ? folders.size() - 1 - random.bounded(64)
                                                                          : random.bounded(quint32(folders.size()));
        // Copied rather than referenced, because the emplace_back at the end of the loop may
        // reallocate folders.
        const auto [parent_row, level] = folders[pick];
        entry e;
        e.parent = rows[parent_row].id;
        // One draw settles the kind: 0 to 2 gives a task-menu folder, 3 to 24 a plain folder, and
        // the remaining 75 of 100 a query.
        const quint32 sort = random.bounded(100);
        if (sort < 3 && level < 15) {
            e.id = u"T%1"_s.arg(k);
            e.kind = folder;
            e.code = u"LWM%1"_s.arg(++task_menus, 6, 10, QChar(u'0'));
        } else if (sort < 25 && level < 15) {
            e.id = u"F%1"_s.arg(k);
            e.kind = folder;
        } else {
            e.id = u"Q%1.查询设计"_s.arg(k);
            e.kind = u"查询"_s;
        }
        rows.push_back(e);
        // The root counts as level 1. A folder made below a level 14 parent lies at level 15 and
        // is not listed here, so it gets no children and the tree ends at 15 levels.
        if (e.kind == folder && level + 1 < 15)
            folders.emplace_back(rows.size() - 1, level + 1);
    }
    return rows;
}

// A few rows get parents that name each other or a name no row has.
void break_some_chains(std::vector<entry>& rows, QRandomGenerator& random)
{
    const size_t n = rows.size();
    // At least two rounds, then one per 20,000 rows: 100,000 rows give 5. Trees of four rows or
    // fewer are left whole.
    const size_t damaged = std::max<size_t>(2, n / 20000);
    for (size_t d = 0; d < damaged && n > 4; ++d) {
        // Draws start at 1 so that the root keeps its own parent. An equal pair skips the whole
        // round without a new try, missing parent included.
        const size_t a = 1 + random.bounded(quint32(n - 1)), b = 1 + random.bounded(quint32(n - 1));
        if (a == b)
            continue;
        // Only parents change, so ids stay unique. The two rows now form a loop cut off from the
        // root, unless c below, or a later round, hits one of them again.
        rows[a].parent = rows[b].id;
        rows[b].parent = rows[a].id;
        const size_t c = 1 + random.bounded(quint32(n - 1));
        rows[c].parent = u"missing%1"_s.arg(d);
    }
}

// About a tenth of the rows move to the front, before their parents.
std::vector<size_t> storage_order(size_t n, QRandomGenerator& random)
{
    std::vector<size_t> early, late;
    // Index 0 goes in first so that begin() + 1 below is valid and skips the root, which order
    // already holds. With five rows and only 3 drawn early, the result is 0, 3, 1, 2, 4.
    late.push_back(0);
    for (size_t i = 1; i < n; ++i)
        (random.bounded(10) == 0 ? early : late).push_back(i);
    std::vector<size_t> order{ 0 };
    order.insert(order.end(), early.begin(), early.end());
    order.insert(order.end(), late.begin() + 1, late.end());
    return order;
}

// The rows as they are stored, in storage order; each keeps the designer of its place in creation order.
std::vector<catalogue_row> stored_rows(const std::vector<entry>& rows, const std::vector<size_t>& order)
{
    const QString branch = u"张三：信息科"_s;
    const QString date = u"2011年06月21日"_s;
    std::vector<catalogue_row> stored;
    stored.reserve(order.size());
    for (size_t i : order) {
        const entry& e = rows[i];
        // The values follow the field order of catalogue_row. All of its fields are strings, so a
        // swapped pair would still compile. The designer comes from i, the creation index: entry
        // 73 gets U23 wherever it is stored.
        stored.push_back({ e.id,
                           e.parent,
                           e.kind,
                           u"TTTTTFFFFF"_s,
                           u"U%1"_s.arg(i % 50),
                           branch,
                           date,
                           u"description of "_s + e.id,
                           e.code });
    }
    return stored;
}

// Common characters of the names and descriptions designers write.
const QString han = u"财务统计月报季度年度汇总明细分析查询设计人员工资考勤部门科室项目合同客户供应商库存物资采购销售"
                    "订单发票凭证账目收入支出预算成本费用利润资产负债设备维修档案信息管理系统网络站点监控告警日志"
                    "质量检验计划生产车间班组工序材料能源水电燃气运输车辆仓储门店会员积分营销活动区域分公司总部"_s;

QString han_text(QRandomGenerator& random, int length)
{
    // Each character in han takes one UTF-16 unit, so picking by index cannot split one and length
    // is the exact size of the result.
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i)
        text += han.at(qsizetype(random.bounded(quint32(han.size()))));
    return text;
}

// Twenty-three characters: seventeen of them (twelve for a query, whose kind takes five more) and a number that
// makes the name unique.
QString realistic_name(QRandomGenerator& random, long number, bool query)
{
    // Six digits are a minimum width: number 1,000,000 makes the name one character longer but
    // still unique.
    QString name = han_text(random, query ? 12 : 17) + u"%1"_s.arg(number, 6, 10, QChar(u'0'));
    return query ? name + u".查询设计"_s : name;
}

} // namespace

std::vector<catalogue_row> realistic_catalogue(long n)
{
    // The constant gives this catalogue a different random stream from synthetic_catalogue for the
    // same n.
    QRandomGenerator random{ quint32(n) ^ 0x5eed2301u };
    constexpr int folder_count = 401, deepest = 8;
    std::vector<entry> rows;
    rows.reserve(size_t(std::max(n, 1L)));
    rows.push_back({ u"\\root"_s, u"\\root"_s, folder, u"LWM00"_s });
    long number = 0;
    // The folders: one chain down to the deepest level first, then each below a folder chosen from those above it.
    std::vector<std::pair<size_t, int>> folders; // row, level below the root
    for (int k = 0; k < folder_count && long(rows.size()) < n; ++k) {
        size_t parent = 0;
        int level = 1;
        // Folder 0 sits below the root at level 1, and folders 1 to 7 each go below the one
        // before, reaching level 8. This guarantees the full depth before chance takes over.
        if (k > 0 && k < deepest) {
            parent = folders.back().first;
            level = folders.back().second + 1;
        } else if (k >= deepest) {
            const auto& [row, l] = folders[random.bounded(quint32(folders.size()))];
            // When the drawn folder is already at level 8, the defaults stand and the new folder
            // goes directly below the root.
            if (l < deepest) {
                parent = row;
                level = l + 1;
            }
        }
        rows.push_back({ realistic_name(random, ++number, false), rows[parent].id, folder, QString() });
        folders.emplace_back(rows.size() - 1, level);
    }
    // One to four task menus in each folder.
    std::vector<size_t> holders;
    for (const auto& f : folders)
        holders.push_back(f.first);
    long task_menus = 0;
    // Walks folders, not holders, so task menus are not nested in each other; holders collects
    // them as places for queries.
    for (const auto& f : folders)
        for (quint32 m = 0, count = 1 + random.bounded(4u); m < count && long(rows.size()) < n; ++m) {
            rows.push_back({ realistic_name(random, ++number, false),
                             rows[f.first].id,
                             folder,
                             u"LWM%1"_s.arg(++task_menus, 6, 10, QChar(u'0')) });
            holders.push_back(rows.size() - 1);
        }
    // Runs only if all 401 folders fitted, so holders is not empty here. The braces fix the
    // evaluation order: the name is drawn before its parent, which keeps the result reproducible.
    while (long(rows.size()) < n)
        rows.push_back({ realistic_name(random, ++number, true),
                         rows[holders[random.bounded(quint32(holders.size()))]].id,
                         u"查询"_s,
                         QString() });
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::vector<catalogue_row> stored = stored_rows(rows, order);
    // Replaces the short description with 190 to 210 characters. These draws come last, so
    // changing them leaves names and tree as they were.
    for (catalogue_row& r : stored)
        r.sql_no = han_text(random, 190 + int(random.bounded(21u)));
    return stored;
}

result<QString> cached_realistic_catalogue(long n)
{
    // An existing file is returned without a look inside, so a change to the generated rows or
    // tables needs a new version suffix here.
    const QString path = QDir::temp().filePath(u"zr_bench_realistic_%1_v1.db"_s.arg(n));
    if (QFileInfo::exists(path))
        return success(path);
    // Written under another name and renamed when complete, so an interrupted run leaves no
    // half-filled file under the name that is reused.
    const QString part = path + u".part"_s;
    if (status made = write_sqlite_catalogue(part, realistic_catalogue(n)); !made)
        return result<QString>::failure(made.error());
    // QFile::rename does not overwrite an existing file.
    QFile::remove(path);
    if (!QFile::rename(part, path))
        return result<QString>::failure(u"cannot rename "_s + part);
    return success(path);
}

status run_sqlite_schema(transaction& t)
{
    // The path is fixed at build time, so the source tree must still be there when the benchmark
    // runs.
    QFile file(QStringLiteral(ZR_SOURCE_DIR "/db/sqlite/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return fail(u"cannot read "_s + file.fileName());
    // The script holds no trigger: a statement ends at its semicolon, and comments are whole lines.
    QString script;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n'))
        if (!line.trimmed().startsWith(u"--"_s))
            script += line + u'\n';
    // The text after the last semicolon is usually just white space, and is skipped. The first
    // statement that fails ends the run.
    for (const QString& statement : script.split(u';'))
        if (!statement.trimmed().isEmpty())
            if (auto done = t.execute(statement); !done)
                return fail(done.error());
    return ok_status();
}

std::vector<catalogue_row> synthetic_catalogue(long n)
{
    // One generator passes through growing, damaging and ordering in turn; stored_rows draws
    // nothing.
    QRandomGenerator rng{ quint32(n) };
    std::vector<entry> rows = grow_tree(n, rng);
    break_some_chains(rows, rng);
    return stored_rows(rows, storage_order(rows.size(), rng));
}

std::vector<catalogue_row> chain_catalogue(long n)
{
    std::vector<entry> rows;
    rows.reserve(size_t(std::max(n, 1L)));
    rows.push_back({ u"\\root"_s, u"\\root"_s, folder, u"LWM00"_s });
    // rows.back() is read before the push, so F2 hangs below the root, F3 below F2, and so on.
    for (long k = 2; k <= n; ++k)
        rows.push_back({ u"F%1"_s.arg(k), rows.back().id, folder, QString() });
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    return stored_rows(rows, order);
}

QString catalogue_unit()
{
    return u"基准单位"_s;
}

status write_sqlite_catalogue(const QString& path, const std::vector<catalogue_row>& rows)
{
    // Starts from an empty file, which SQLite accepts as an empty database; opening it here also
    // reports an unwritable path before connecting.
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(u"cannot create "_s + path);
    file.close();
    transaction t;
    t.params.database = path;
    if (t.connect() != 0)
        return fail(t.sqlerrtext);
    auto made = t.execute(u"CREATE TABLE sql_type (sql_id varchar(100) NOT NULL PRIMARY KEY, parenid varchar(100), "
                          "sql_qx varchar(10), sql_qx_nr varchar(20), sql_user varchar(20), sql_branch varchar(100), "
                          "sql_date varchar(20), sql_no text, sql_nono varchar(100), sql_data varchar(100), "
                          "sql_datahere varchar(100), sql_datawinstru text)"_s);
    if (!made)
        return fail(made.error());
    (void)t.execute(u"CREATE TABLE report_version (version_number varchar(50) PRIMARY KEY, version_text text)"_s);
    // The rest of the schema (satellite tables, the bin, the log), so that the commands find what they write to.
    if (auto rest = run_sqlite_schema(t); !rest)
        return rest;
    (void)t.execute(u"INSERT INTO report_version VALUES ('100', ?)"_s, { catalogue_unit() });
    const QString insert = u"INSERT INTO sql_type (sql_id, parenid, sql_qx, sql_qx_nr, sql_user, sql_branch, "
                           "sql_date, sql_no, sql_nono) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
    for (const catalogue_row& r : rows) {
        // The values must match the nine placeholders in order. An empty sql_nono becomes NULL,
        // which is how the benchmark's query for plain folders tells them from task menus. A
        // repeated sql_id violates the primary key and ends the write.
        auto done = t.execute(insert,
                              { r.sql_id,
                                r.parenid,
                                r.sql_qx,
                                r.sql_qx_nr,
                                r.sql_user,
                                r.sql_branch,
                                r.sql_date,
                                r.sql_no,
                                r.sql_nono.isEmpty() ? QVariant() : QVariant(r.sql_nono) });
        if (!done)
            return fail(done.error());
    }
    return t.disconnect();
}

} // namespace zr::bench
