#include "app/copy_db.h"

#include "app/app_statements.h"
#include "app/database_identity.h"
#include "app/database_tables.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QtEndian>

#include <algorithm>
#include <charconv>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// Date-times travel between the databases as this text: whole seconds, the wall-clock time the server stored, with
// no time zone that a driver could convert.
const QString datetime_format = u"yyyy-MM-dd HH:mm:ss"_s;

struct column
{
    QString name;          // as the target spells it
    bool datetime = false; // a date-time on the target
    bool binary = false;   // bytes on the target
};

struct table_plan
{
    system_table table;
    QString source_name;
    QString target_name;
    std::vector<column> columns;
    bound_sql source_select; // the columns in target order, date-times as text
    bound_sql target_select;
};

bool is_datetime(const QSqlField& f)
{
    return f.metaType().id() == QMetaType::QDateTime;
}

bool is_binary(const QSqlField& f)
{
    return f.metaType().id() == QMetaType::QByteArray;
}

result<QSqlRecord> columns_of(transaction& t, const QString& table, const QString& side)
{
    const bound_sql none = app_sql::no_rows(t.sql_dialect(), table);
    auto q = t.run(none.sql, none.values);
    if (!q && is_lock_wait(q.error())) // another program holds it: the table is there, init-db would not help
        return result<QSqlRecord>::failure(u"%2的表 %1 读不出来：%3；什么也没有复制"_s.arg(table, side, q.error()));
    if (!q)
        return result<QSqlRecord>::failure(
          u"%2的表 %1 读不出来（请先在它上面运行 vorden init-db）：%3"_s.arg(table, side, q.error()));
    return success(q.value().record());
}

result<table_plan> plan_table(transaction& source, transaction& target, const system_table& table)
{
    table_plan plan{ table, qualified_name(source, table), qualified_name(target, table), {}, {}, {} };
    const auto from = columns_of(source, plan.source_name, u"源数据库"_s);
    if (!from)
        return result<table_plan>::failure(from.error());
    const auto to = columns_of(target, plan.target_name, u"目标数据库"_s);
    if (!to)
        return result<table_plan>::failure(to.error());
    std::vector<app_sql::read_column> source_columns, target_columns;
    for (int i = 0; i < from->count(); ++i) {
        const QSqlField f = from->field(i);
        const int j = to->indexOf(f.name()); // QSqlRecord matches names without case
        if (j < 0)
            return result<table_plan>::failure(
              u"目标数据库的表 %1 没有列 %2：请先在它上面运行 vorden init-db"_s.arg(shown_name(table), f.name()));
        const QSqlField g = to->field(j);
        plan.columns.push_back({ g.name(), is_datetime(g), is_binary(g) });
        source_columns.push_back({ f.name(), is_datetime(f) });
        target_columns.push_back({ g.name(), is_datetime(g) });
    }
    plan.source_select = app_sql::read_rows(source.sql_dialect(), plan.source_name, source_columns);
    plan.target_select = app_sql::read_rows(target.sql_dialect(), plan.target_name, target_columns);
    return success(plan);
}

// How many rows go into one insert where rows go through the driver: within the limits on bound values
// (Transact-SQL: 2100; psqlODBC loses its connection with some ten thousand) and on rows of one VALUES list
// (Transact-SQL: 1000).
int rows_per_insert(const connection_params& target, int columns)
{
    const int values = target.effective_driver() == u"QODBC" ? 2000 : 30000;
    return std::clamp(values / std::max(columns, 1), 1, 1000);
}

QString insert_statement(dialect d, const table_plan& plan, int rows)
{
    QStringList names;
    for (const column& c : plan.columns)
        names << c.name;
    return app_sql::insert_rows(d, plan.target_name, names, rows).sql;
}

// Whether text is a date-time of datetime_format that the calendar has.
bool is_datetime_text(QByteArrayView text)
{
    if (text.size() != datetime_format.size() || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':')
        return false;
    const auto number = [&](int at, int digits) {
        int n = 0;
        for (int i = at; i < at + digits; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            n = n * 10 + (text[i] - '0');
        }
        return n;
    };
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    return QDate::isValid(number(0, 4), number(5, 2), number(8, 2)) && hour >= 0 && hour < 24 && minute >= 0 &&
           minute < 60 && second >= 0 && second < 60;
}

// Every date-time of the row is one the target can take as it is written.
status check_datetimes(const raw_cell* cells, const table_plan& plan)
{
    for (size_t i = 0; i < plan.columns.size(); ++i) {
        const column& c = plan.columns[i];
        const raw_cell& cell = cells[i];
        if (!c.datetime || cell.type == raw_cell::kind::null)
            continue;
        if (cell.type == raw_cell::kind::text && is_datetime_text(QByteArrayView(cell.data, cell.size)))
            continue;
        return fail(u"%1.%2：\"%3\" 不是 YYYY-MM-DD HH:MM:SS 形式的日期时间"_s.arg(
          shown_name(plan.table), c.name, cell.value().toString()));
    }
    return ok_status();
}

// The value as a driver binds it into the target's column: a date-time as a date-time (checked by check_datetimes
// first), which ODBC binds as its timestamp structure, without a zone.
QVariant bound_value(const raw_cell& cell, const column& c)
{
    if (!c.datetime)
        return cell.driver_value ? *cell.driver_value : cell.value();
    if (cell.type == raw_cell::kind::null)
        return QVariant(QMetaType(QMetaType::QDateTime));
    const QString text = cell.value().toString();
    return QDateTime(
      QDate::fromString(text.left(10), u"yyyy-MM-dd"_s), QTime::fromString(text.mid(11), u"HH:mm:ss"_s), Qt::UTC);
}

QString write_failure(const table_plan& plan, const QString& error)
{
    return u"向目标数据库写 %1 出错：%2"_s.arg(shown_name(plan.table), error);
}

// Reads the source's rows of the table, checks them and counts them into sum, handing each to write; the first
// failure of either stops the copy (the rest of the rows are read but not written).
status read_source(transaction& source,
                   const table_plan& plan,
                   row_checksum& sum,
                   const std::function<status(const raw_cell*)>& write)
{
    const int n = int(plan.columns.size());
    status failed = ok_status();
    const auto read = source.stream_cells(plan.source_select.sql, n, [&](const raw_cell* cells) {
        if (!failed)
            return;
        if (failed = check_datetimes(cells, plan); !failed)
            return;
        sum.add(cells, n);
        failed = write(cells);
    });
    if (!read)
        return fail(u"从源数据库读 %1 出错：%2"_s.arg(shown_name(plan.table), read.error()));
    return failed;
}

status copy_in_bulk(transaction& source, bulk_writer& writer, const table_plan& plan, row_checksum& sum)
{
    const auto write = [&](const raw_cell* cells) -> status {
        if (auto added = writer.add(cells); !added)
            return fail(write_failure(plan, added.error()));
        return ok_status();
    };
    if (auto read = read_source(source, plan, sum, write); !read)
        return read;
    if (auto finished = writer.finish(); !finished)
        return fail(write_failure(plan, finished.error()));
    return ok_status();
}

// Through the driver (ODBC): multi-row inserts of bound values.
status copy_through_driver(transaction& source, transaction& target, const table_plan& plan, row_checksum& sum)
{
    const int batch = rows_per_insert(target.params, int(plan.columns.size()));
    const QString full_insert = insert_statement(target.sql_dialect(), plan, batch);
    QVariantList binds;
    int pending = 0;
    auto flush = [&]() -> status {
        if (pending == 0)
            return ok_status();
        auto done =
          target.execute(pending == batch ? full_insert : insert_statement(target.sql_dialect(), plan, pending), binds);
        binds.clear();
        pending = 0;
        if (!done)
            return fail(write_failure(plan, done.error()));
        return ok_status();
    };
    const auto write = [&](const raw_cell* cells) -> status {
        for (size_t i = 0; i < plan.columns.size(); ++i)
            binds.push_back(bound_value(cells[i], plan.columns[i]));
        return ++pending == batch ? flush() : ok_status();
    };
    if (auto read = read_source(source, plan, sum, write); !read)
        return read;
    return flush();
}

status copy_rows(transaction& source, transaction& target, const table_plan& plan, row_checksum& sum)
{
    bulk_columns columns;
    for (const column& c : plan.columns) {
        columns.names << c.name;
        columns.binary.push_back(c.binary);
    }
    auto writer = target.bulk_insert(plan.target_name, columns);
    if (!writer)
        return fail(write_failure(plan, writer.error()));
    if (writer.value())
        return copy_in_bulk(source, *writer.value(), plan, sum);
    return copy_through_driver(source, target, plan, sum);
}

result<row_checksum> target_checksum(transaction& target, const table_plan& plan)
{
    row_checksum sum;
    const int n = int(plan.columns.size());
    const auto read = target.stream_cells(plan.target_select.sql, n, [&](const raw_cell* cells) { sum.add(cells, n); });
    if (!read)
        return result<row_checksum>::failure(read.error());
    return success(sum);
}

// Keeps every other program off the target's tables until the copy ends: one that was writing them is waited for,
// one that comes later waits, its reads too, and then works on the copied rows. Without it a row written meanwhile
// fails the whole copy at its read-back, or slips in after it, and a program that read the rows a --replace takes
// away goes on deciding on them. On SQLite the write lock of the whole database does it; each waits up to the
// target's LockTimeout.
status lock_target(transaction& target, const std::vector<table_plan>& plans)
{
    QStringList names;
    for (const table_plan& p : plans)
        names << p.target_name;
    status locked = ok_status();
    const std::vector<app_sql::table_lock> locks = app_sql::lock_tables(target.sql_dialect(), names);
    if (locks.empty())
        locked = target.lock_for_change(u"copy-db"_s);
    for (const app_sql::table_lock& lock : locks) {
        if (!lock.reads_a_row)
            locked = execute(target, lock.statement);
        else if (auto done = select_row(target, lock.statement); !done)
            locked = fail(done.error());
        if (!locked)
            break;
    }
    if (locked)
        return ok_status();
    // Another program held the database (SQLite) or one of the tables (a server) through the whole LockTimeout.
    if (is_lock_wait(locked.error()))
        return fail(u"目标数据库正被另一个程序写着，等到时限也没能锁住它；什么也没有复制"_s);
    return fail(u"没能锁住目标数据库的表：%1；什么也没有复制"_s.arg(locked.error()));
}

// Refuses a target with rows, or empties it when asked to replace them. The rows a schema script put in are the
// script's: the source's take their place.
status prepare_target(transaction& target, const std::vector<table_plan>& plans, bool replace)
{
    QStringList filled;
    for (const table_plan& p : plans) {
        if (p.table.filled_by_script)
            continue;
        const auto row = select_row(target, app_sql::count_rows(target.sql_dialect(), p.target_name));
        if (!row)
            return fail(row.error());
        if (const long long n = row.value() ? row.value()->at(0).toLongLong() : 0; n > 0)
            filled << u"%1（%2 行）"_s.arg(shown_name(p.table)).arg(n);
    }
    if (filled.isEmpty()) {
        for (const table_plan& p : plans)
            if (p.table.filled_by_script)
                if (auto done = execute(target, app_sql::delete_rows(target.sql_dialect(), p.target_name)); !done)
                    return fail(done.error());
        return ok_status();
    }
    if (!replace)
        return fail(u"目标数据库不空：%1；什么也没有复制（用 --replace 替换其中的行）"_s.arg(filled.join(u"，"_s)));
    for (const table_plan& p : plans)
        if (auto done = execute(target, app_sql::delete_rows(target.sql_dialect(), p.target_name)); !done)
            return fail(done.error());
    return ok_status();
}

result<std::vector<table_plan>> plan_tables(transaction& source, transaction& target)
{
    std::vector<table_plan> plans;
    for (const system_table& table : system_tables()) {
        auto plan = plan_table(source, target, table);
        if (!plan)
            return result<std::vector<table_plan>>::failure(plan.error());
        plans.push_back(std::move(plan.value()));
    }
    return success(plans);
}

result<std::vector<copied_table>> failure(const QString& text)
{
    return result<std::vector<copied_table>>::failure(text);
}

status connect(transaction& t, const connection_params& p, const QString& side)
{
    if (p.refused)
        return fail(refusal_text(*p.refused));
    t.params = p;
    if (t.connect() != 0)
        return fail(u"没能与%1联接上：%2"_s.arg(side, t.sqlerrtext));
    return ok_status();
}

// By what the two databases are, not by how their settings name them: one copied onto itself would be emptied.
status check_not_the_same(transaction& source, transaction& target)
{
    const auto a = identity_of(source);
    if (!a)
        return fail(a.error());
    const auto b = identity_of(target);
    if (!b)
        return fail(b.error());
    if (same_database(*a, *b))
        return fail(u"源数据库和目标数据库是同一个数据库"_s);
    return ok_status();
}

} // namespace

void row_checksum::add(const QVariantList& row)
{
    key_.clear();
    for (const QVariant& v : row) {
        if (v.isNull())
            key_ += '\0';
        else
            add_text(v.toString().toUtf8());
    }
    add_key();
}

void row_checksum::add(const raw_cell* cells, int columns)
{
    key_.clear();
    for (int i = 0; i < columns; ++i) {
        const raw_cell& cell = cells[i];
        switch (cell.type) {
            case raw_cell::kind::null:
                key_ += '\0';
                break;
            case raw_cell::kind::integer: {
                char digits[24];
                const auto end = std::to_chars(digits, digits + sizeof digits, cell.integer).ptr;
                add_text(QByteArrayView(digits, end - digits));
                break;
            }
            case raw_cell::kind::real:
                add_text(QByteArray::number(cell.real, 'g', QLocale::FloatingPointShortest));
                break;
            case raw_cell::kind::text:
            case raw_cell::kind::bytes:
                add_text(QByteArrayView(cell.data, cell.size));
                break;
        }
    }
    add_key();
}

// Each value with its length before it, so that ("ab", "c") and ("a", "bc") differ.
void row_checksum::add_text(QByteArrayView text)
{
    const quint32 size = qToBigEndian(quint32(text.size()));
    key_ += '\1';
    key_.append(reinterpret_cast<const char*>(&size), sizeof size);
    key_.append(text.data(), size_t(text.size()));
}

void row_checksum::add_key()
{
    // Two sums of one process are compared, never one kept: Qt's fast hash of bytes is enough, with a fixed seed.
    sum_ += quint64(qHashBits(key_.data(), key_.size(), 0x9e3779b97f4a7c15ULL));
    ++rows_;
}

result<std::vector<copied_table>> copy_database(const connection_params& from,
                                                const connection_params& to,
                                                const copy_db_options& options)
{
    transaction source, target; // the target's destructor rolls back whatever was not committed
    if (auto done = connect(source, from, u"源数据库"_s); !done)
        return failure(done.error());
    // One snapshot of the source for all its tables.
    if (const auto snapshot = app_sql::read_only_snapshot(source.sql_dialect()))
        if (auto done = execute(source, *snapshot); !done)
            return failure(done.error());
    if (auto done = connect(target, to, u"目标数据库"_s); !done)
        return failure(done.error());
    if (auto done = check_not_the_same(source, target); !done)
        return failure(done.error());
    const auto plans = plan_tables(source, target);
    if (!plans)
        return failure(plans.error());
    if (auto done = lock_target(target, plans.value()); !done)
        return failure(done.error());
    if (auto done = prepare_target(target, plans.value(), options.replace); !done)
        return failure(done.error());
    std::vector<copied_table> copied;
    for (const table_plan& plan : plans.value()) {
        row_checksum sum;
        if (auto done = copy_rows(source, target, plan, sum); !done)
            return failure(done.error());
        copied.push_back({ shown_name(plan.table), sum.rows(), sum.sum() });
        if (options.report)
            options.report(u"%1：%2 行"_s.arg(copied.back().table).arg(sum.rows()));
    }
    for (size_t i = 0; i < copied.size(); ++i) {
        const auto there = target_checksum(target, plans.value()[i]);
        if (!there)
            return failure(there.error());
        if (there->rows() != copied[i].rows || there->sum() != copied[i].checksum)
            return failure(u"复制后目标数据库的 %1 与源数据库不同（%2 行，校验和 %3；源数据库：%4 行，校验和 %5）；"
                           u"什么也没有改变"_s.arg(copied[i].table)
                             .arg(there->rows())
                             .arg(there->sum(), 16, 16, QChar(u'0'))
                             .arg(copied[i].rows)
                             .arg(copied[i].checksum, 16, 16, QChar(u'0')));
    }
    if (auto done = target.disconnect(); !done)
        return failure(u"复制没能提交：%1"_s.arg(done.error()));
    (void)source.rollback();
    return success(copied);
}

} // namespace zr
