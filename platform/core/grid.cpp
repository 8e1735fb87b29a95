/*
 * Keeps the rows of a data object in memory between a transaction, which reads and writes them,
 * and the listeners that follow its signals. A row is a small record holding a slot number into
 * cells_, so sorting, reordering and deleting move only records while the cells stay where they
 * are. Retrieval converts raw cells to the type of their column; set_item saves a row's values
 * before its first change, and store compares the two to build its statements. A data object and a
 * transaction must be set before retrieve or store. Changes to all rows run inside a reset_scope,
 * whose shared counter also silences the signals for single rows and cells.
 */
#include "platform/core/grid.h"

#include "platform/core/gbk.h"
#include "platform/core/grid_statements.h"

#include <QDateTime>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// Decides whether two values are compared as doubles; a value of a type not listed here is
// compared as a date or as text instead.
bool is_number(const QVariant& v)
{
    switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Long:
        case QMetaType::ULong:
            return true;
        default:
            return false;
    }
}

// Orders two cells for sort: negative, zero or positive. Unlike equal_values it treats a pair as
// dates only when both are dates; a mixed pair is compared as text, so the number 10 comes before
// the text "9".
int compare_values(const QVariant& a, const QVariant& b)
{
    // Two nulls tie, and a single null comes first. This has to precede the conversions below,
    // which would turn a null into 0 or an empty text.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (is_number(a) && is_number(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.metaType().id() == QMetaType::QDateTime && b.metaType().id() == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return gbk::compare(a.toString(), b.toString());
}

// Equality for find and for the changed columns in statement_for. Null equals only null, so
// replacing a null by an empty text counts as a change.
bool equal_values(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // Both sides become doubles, so an integer 3 equals a real 3.0 and the difference in type
    // alone makes no change.
    if (is_number(a) && is_number(b))
        return a.toDouble() == b.toDouble();
    // One date is enough here: the other side is converted, so a date kept as text can still match
    // a date value.
    if (a.metaType().id() == QMetaType::QDateTime || b.metaType().id() == QMetaType::QDateTime)
        return a.toDateTime() == b.toDateTime();
    return a.toString() == b.toString();
}

double number_of_text(const raw_cell& cell)
{
    // fromRawData wraps the cell's bytes without copying them, which is enough because the array
    // is gone before the call returns. Text that is no number gives 0.
    return QByteArray::fromRawData(cell.data, qsizetype(cell.size)).toDouble();
}

// A whole number exactly, beyond what a double holds too; any other text as its number, cut to a whole one.
qlonglong whole_number_of_text(QByteArrayView text)
{
    bool whole = false;
    // The integer reading is tried first because a double is exact only up to 2^53:
    // "9007199254740993" keeps its last digit here and would end in 2 after a trip through double.
    const qlonglong n = text.trimmed().toLongLong(&whole);
    // "12.7" is refused as an integer, reads as 12.7 and is cut to 12; text that is no number at
    // all gives 0.
    return whole ? n : qlonglong(QByteArray(text.data(), text.size()).toDouble());
}

// Chooses the route by the type held: integers directly, texts through whole_number_of_text to
// stay exact, everything else through double with the fraction cut off.
qlonglong whole_number_of(const QVariant& v)
{
    switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return v.toLongLong();
        case QMetaType::QString:
        case QMetaType::QByteArray:
            return whole_number_of_text(QByteArrayView(v.toByteArray()));
        default:
            return qlonglong(v.toDouble());
    }
}

} // namespace

grid::reset_scope::reset_scope(grid& g)
  : grid_(g)
{
    // The counter is raised before the signal goes out, so a change made by a listener of
    // about_to_reset already counts as inside the reset.
    if (grid_.open_resets_++ == 0)
        emit grid_.about_to_reset();
}

grid::reset_scope::~reset_scope()
{
    // The counter is back at 0 when rows_reset is emitted, so changes a listener makes from there
    // on are announced on their own again.
    if (--grid_.open_resets_ == 0)
        emit grid_.rows_reset();
}

grid::grid(QObject* parent)
  : QObject(parent)
{
}
grid::~grid() = default;

void grid::set_dataobject(const data_object* object)
{
    // Opened before object_ changes, so listeners of about_to_reset still see the old rows and
    // columns.
    const reset_scope resetting(*this);
    // The row count of another object says nothing about this one, so the room reserved by the
    // next retrieve starts from 0 again.
    if (object != object_)
        last_retrieved_ = 0;
    // Only the pointer is kept, so the object must live as long as the grid uses it. It is set
    // before clear_rows, which sizes the cells by the new column count.
    object_ = object;
    clear_rows();
}

// Drops rows, remembered deletions, cells and deferred texts together, since the rows refer to the
// other two by slot and number. It emits nothing itself; its callers hold a reset_scope.
void grid::clear_rows()
{
    rows_.clear();
    deleted_.clear();
    cells_.reset(column_count());
    deferred_column_ = 0;
    deferred_text_ = nullptr;
}

// The one place where a cell is read as a value, deferred or stored. The column counts from 0 here
// while deferred_column_ counts from 1, hence the + 1. A deferred text is made anew at each read
// and not kept.
QVariant grid::value_of(const row& r, size_t column) const
{
    if (r.deferred != 0 && column + 1 == size_t(deferred_column_))
        return QVariant(deferred_text_(r.deferred));
    return cells_.value(r.slot, int(column));
}

std::vector<QVariant> grid::values_of(const row& r) const
{
    std::vector<QVariant> values;
    values.reserve(size_t(column_count()));
    for (size_t c = 0; c < size_t(column_count()); ++c)
        values.push_back(value_of(r, c));
    return values;
}

// The deferred cell becomes a value, before the row's cells are written or kept as retrieved.
void grid::settle_deferred(row& r)
{
    if (r.deferred == 0)
        return;
    // The text must be read while r.deferred is still set; once it is 0, value_of would return the
    // stored cell, which is null.
    cells_.set_value(r.slot, deferred_column_ - 1, value_of(r, size_t(deferred_column_ - 1)));
    r.deferred = 0;
}

long grid::deferred_number(long row) const
{
    if (row < 1 || row > row_count())
        return 0;
    return rows_[size_t(row - 1)].deferred;
}

// Ignored without a signal when the column is out of range or the function is empty.
void grid::set_deferred_texts(int column, std::function<QString(long)> text_of)
{
    if (column < 1 || column > column_count() || !text_of)
        return;
    const reset_scope resetting(*this);
    // Rows still deferred get their texts from the old function first, because their numbers mean
    // nothing to the new one. Deleted rows need no visit: delete_row has settled them.
    for (row& r : rows_)
        settle_deferred(r);
    deferred_column_ = column;
    deferred_text_ = std::move(text_of);
    for (size_t i = 0; i < rows_.size(); ++i) {
        // Whatever the column held is dropped; from here on the cell is read through the row's
        // number.
        cells_.set_null(rows_[i].slot, column - 1);
        // The number is the row's place now and travels with it: the row that is first today still
        // reads as text_of(1) after a sort has moved it to place 5.
        rows_[i].deferred = std::int32_t(i + 1);
    }
}

int grid::column_count() const
{
    return object_ ? int(object_->columns.size()) : 0;
}

// Without a data object every name gives 0, which the range checks of item, text and set_item
// refuse.
int grid::column(const QString& name) const
{
    return object_ ? object_->column(name) : 0;
}

// Brings a value to the type of its column, counted from 0; object_ must be set. keep_retrieved
// uses it for driver values and for cells that its direct routes do not cover.
QVariant grid::convert_retrieved(const QVariant& v, int column) const
{
    if (v.isNull())
        return QVariant();
    switch (object_->columns[size_t(column)].type) {
        case column_type::text:
        case column_type::long_text:
            return v.metaType().id() == QMetaType::QString ? v : QVariant(v.toString());
        case column_type::integer:
            return QVariant(whole_number_of(v));
        case column_type::decimal:
            return QVariant(v.toDouble());
        case column_type::datetime: {
            if (v.metaType().id() == QMetaType::QDateTime)
                return v;
            const QString s = v.toString();
            // The form with a space is tried first, then ISO with optional milliseconds. Text that
            // fits neither stays as text, so that nothing retrieved is lost.
            QDateTime t = QDateTime::fromString(s, u"yyyy-MM-dd HH:mm:ss"_s);
            if (!t.isValid())
                t = QDateTime::fromString(s, Qt::ISODateWithMs);
            return t.isValid() ? QVariant(t) : QVariant(s);
        }
    }
    return v;
}

// A retrieved cell as the column keeps it: texts as text, numbers as numbers, whatever the database held.
void grid::keep_retrieved(std::uint32_t slot, int column, const raw_cell& cell)
{
    // A value made by the driver takes precedence over the raw fields and goes through the general
    // conversion.
    if (cell.driver_value) {
        cells_.set_value(slot, column, convert_retrieved(*cell.driver_value, column));
        return;
    }
    if (cell.type == raw_cell::kind::null)
        return; // a new slot's cells are null
    switch (object_->columns[size_t(column)].type) {
        case column_type::text:
        case column_type::long_text:
            switch (cell.type) {
                case raw_cell::kind::text:
                case raw_cell::kind::bytes:
                    // The bytes go straight to the cell store without a QString in between, which
                    // spares a conversion for each text cell.
                    cells_.set_text(slot, column, cell.data, size_t(cell.size));
                    return;
                default:
                    cells_.set_value(slot, column, convert_retrieved(cell.value(), column));
                    return;
            }
        case column_type::integer:
            switch (cell.type) {
                case raw_cell::kind::integer:
                    cells_.set_integer(slot, column, cell.integer);
                    return;
                case raw_cell::kind::real:
                    // The fraction is cut off toward zero: 2.9 becomes 2 and -2.9 becomes -2.
                    cells_.set_integer(slot, column, qlonglong(cell.real));
                    return;
                default:
                    cells_.set_integer(
                      slot, column, whole_number_of_text(QByteArrayView(cell.data, qsizetype(cell.size))));
                    return;
            }
        case column_type::decimal:
            switch (cell.type) {
                case raw_cell::kind::integer:
                    cells_.set_real(slot, column, double(cell.integer));
                    return;
                case raw_cell::kind::real:
                    cells_.set_real(slot, column, cell.real);
                    return;
                default:
                    cells_.set_real(slot, column, number_of_text(cell));
                    return;
            }
        case column_type::datetime:
            cells_.set_value(slot, column, convert_retrieved(cell.value(), column));
            return;
    }
}

long grid::retrieve(const QVariantList& args)
{
    // Opened before the checks, so a failed call also ends with rows_reset, and listeners learn
    // that the old rows are gone.
    const reset_scope resetting(*this);
    last_error_.clear();
    clear_rows();
    if (!object_ || !transaction_) {
        last_error_ = u"数据窗口没有数据对象或没有事务"_s;
        return -1;
    }
    QVariantList binds;
    const QString sql = retrieval_statement(*object_, transaction_->sql_dialect(), args, &binds);
    const int n = column_count();
    // A reload is usually about as big as the last one; growing a huge row vector step by step costs more.
    rows_.reserve(last_retrieved_);
    const auto read = transaction_->read_cells(sql, binds, n, [&](const raw_cell* cells) {
        row r;
        // Each row read gets its own slot, and its cells are filled before the row joins rows_.
        r.slot = cells_.add_slot();
        for (int c = 0; c < n; ++c)
            keep_retrieved(r.slot, c, cells[c]);
        rows_.push_back(std::move(r));
    });
    if (!read) {
        last_error_ = read.error();
        // Rows that arrived before the error are dropped, so a failure leaves an empty grid and
        // not part of a result.
        clear_rows();
        return -1;
    }
    last_retrieved_ = rows_.size();
    // Gives memory back once the unused room exceeds an eighth of the rows: with 800 rows, 100
    // spare places stay, while room for 1000 is trimmed.
    if (rows_.capacity() - rows_.size() > rows_.size() / 8)
        rows_.shrink_to_fit();
    // The object's own order is applied inside the scope opened above, so sorting adds no second
    // pair of reset signals.
    if (!object_->sort.empty())
        sort(object_->sort);
    return row_count();
}

void grid::append_retrieved(std::vector<QVariant> values)
{
    row r;
    r.slot = cells_.add_slot();
    // Surplus values are ignored, and columns without a value stay null.
    for (size_t c = 0; c < values.size() && c < size_t(column_count()); ++c)
        cells_.set_value(r.slot, int(c), values[c]);
    insert(row_count() + 1, std::move(r));
}

long grid::insert_retrieved(long before, std::vector<QVariant> values, long deferred)
{
    row r;
    r.slot = cells_.add_slot();
    for (size_t c = 0; c < values.size() && c < size_t(column_count()); ++c)
        if (deferred < 1 || int(c) != deferred_column_ - 1)
            cells_.set_value(r.slot, int(c), values[c]);
    if (deferred > 0 && deferred_column_ > 0)
        r.deferred = std::int32_t(deferred);
    // A place outside 1 to row_count() means the end.
    return insert((before < 1 || before > row_count()) ? row_count() + 1 : before, std::move(r));
}

// Shared by all single-row insertions. The place must lie in 1 to row_count() + 1; the callers see
// to that, as it is not checked here. Rows behind it shift by one, so loading at the end is the
// cheap case.
long grid::insert(long at, row r)
{
    if (!open_resets_)
        emit about_to_insert_row(at);
    rows_.insert(rows_.begin() + (at - 1), std::move(r));
    if (!open_resets_)
        emit row_inserted(at);
    return at;
}

long grid::find(int column, const QVariant& value, long from, long to) const
{
    if (column < 1 || column > column_count())
        return 0;
    // A negative end means the last row; an end of 0 stays 0 and finds nothing.
    if (to < 0 || to > row_count())
        to = row_count();
    // A text is looked for by its bytes; cells that hold no text are compared as values.
    const bool by_bytes = value.metaType().id() == QMetaType::QString;
    const QByteArray bytes = by_bytes ? value.toString().toUtf8() : QByteArray();
    for (long i = std::max(1L, from); i <= to; ++i) {
        const row& r = rows_[size_t(i - 1)];
        QByteArrayView cell;
        // A deferred cell is left out because its stored cell is null. A cell without text bytes
        // also falls through to equal_values, so looking for the text "5" finds the number 5.
        if (by_bytes && !(r.deferred != 0 && column == deferred_column_) && cells_.utf8(r.slot, column - 1, &cell)) {
            if (cell == QByteArrayView(bytes))
                return i;
            continue;
        }
        if (equal_values(value_of(r, size_t(column - 1)), value))
            return i;
    }
    return 0;
}

QVariant grid::item(long row, int column) const
{
    if (row < 1 || row > row_count() || column < 1 || column > column_count())
        return QVariant();
    return value_of(rows_[size_t(row - 1)], size_t(column - 1));
}

QVariant grid::item(long row, const QString& column) const
{
    return item(row, this->column(column));
}

QString grid::text(long row, int column) const
{
    if (row < 1 || row > row_count() || column < 1 || column > column_count())
        return QString();
    // The parameter named row hides the type of that name inside this method, hence grid::row.
    const grid::row& r = rows_[size_t(row - 1)];
    if (r.deferred != 0 && column == deferred_column_)
        return deferred_text_(r.deferred);
    return cells_.text(r.slot, column - 1);
}

bool grid::utf8(long row, int column, QByteArrayView* bytes) const
{
    if (row < 1 || row > row_count() || column < 1 || column > column_count())
        return false;
    const grid::row& r = rows_[size_t(row - 1)];
    // The text of a deferred cell would exist only as a temporary, with no lasting bytes to point
    // to, so the caller is told to use text() instead.
    if (r.deferred != 0 && column == deferred_column_)
        return false;
    return cells_.utf8(r.slot, column - 1, bytes);
}

// f must not change the grid: the row numbers are worked out once at the start, and the bytes
// belong to the cells being visited.
void grid::each_utf8(int column, const std::function<void(long row, QByteArrayView bytes)>& f) const
{
    if (column < 1 || column > column_count())
        return;
    // Which row stands on each slot; 0 for the slots of deleted rows.
    std::vector<std::int32_t> row_of_slot(cells_.slot_count(), 0);
    // Turns the rows' slot numbers around: if row 1 sits on slot 7, entry 7 becomes 1. Deleted
    // rows keep their slots in the store, so their entries stay 0 and are passed over.
    for (size_t i = 0; i < rows_.size(); ++i)
        row_of_slot[rows_[i].slot] = std::int32_t(i + 1);
    cells_.each_utf8(column - 1, [&](std::uint32_t slot, const QByteArrayView* bytes) {
        const long row = row_of_slot[slot];
        if (row == 0)
            return;
        // The row itself is read only for the deferred column: the rows lie in another order than the slots.
        if (bytes && (column != deferred_column_ || rows_[size_t(row - 1)].deferred == 0)) {
            f(row, *bytes);
            return;
        }
        const QVariant v = item(row, column);
        // Numbers, dates and deferred cells are turned into text here; the array has to outlive
        // the call to f, which sees only a view of it.
        const QByteArray made = v.isNull() ? QByteArray() : v.toString().toUtf8();
        f(row, QByteArrayView(made));
    });
}

QString grid::text(long row, const QString& column) const
{
    return text(row, this->column(column));
}

// Marks the row changed even when the new value equals the old one; statement_for later sorts out
// which columns really differ. Returns false when row or column is out of range.
bool grid::set_item(long row, int column, const QVariant& value)
{
    if (row < 1 || row > row_count() || column < 1 || column > column_count())
        return false;
    grid::row& r = rows_[size_t(row - 1)];
    // Only a grid that can store needs the values as retrieved; a read-only one would pay a copy of every row.
    if (!r.is_new && !r.original && object_->updatable())
        r.original = std::make_unique<std::vector<QVariant>>(values_of(r));
    // Ends the deferral of this cell; otherwise reads would go on giving the made text and hide
    // the value written next.
    if (column == deferred_column_)
        settle_deferred(r);
    cells_.set_value(r.slot, column - 1, value);
    r.changed = true;
    if (!open_resets_)
        emit cell_changed(row, column);
    return true;
}

bool grid::set_item(long row, const QString& column, const QVariant& value)
{
    return set_item(row, this->column(column), value);
}

void grid::sort(const std::vector<sort_key>& keys)
{
    // With nothing to order, no reset is announced.
    if (keys.empty() || rows_.size() < 2)
        return;
    const reset_scope resetting(*this);
    // Text keys are encoded once, so that comparing is a byte comparison.
    const sort_key first = keys.front();
    std::vector<QByteArray> encoded;
    const bool first_is_text = first.column >= 1 && first.column <= column_count() &&
                               (object_->columns[size_t(first.column - 1)].type == column_type::text ||
                                object_->columns[size_t(first.column - 1)].type == column_type::long_text);
    if (first_is_text) {
        encoded.reserve(rows_.size());
        for (const row& r : rows_) {
            const QVariant v = value_of(r, size_t(first.column - 1));
            encoded.push_back(v.isNull() ? QByteArray() : gbk::encode(v.toString()));
        }
    }
    // Positions are sorted instead of rows, because encoded is indexed by the old positions and
    // would no longer match if rows moved during the sort.
    std::vector<size_t> order(rows_.size());
    std::iota(order.begin(), order.end(), size_t(0));
    auto less = [&](size_t a, size_t b) {
        for (size_t k = 0; k < keys.size(); ++k) {
            const sort_key& key = keys[k];
            // A key for a column that does not exist is passed over, and the next key decides.
            if (key.column < 1 || key.column > column_count())
                continue;
            int c;
            const QVariant x = value_of(rows_[a], size_t(key.column - 1));
            const QVariant y = value_of(rows_[b], size_t(key.column - 1));
            // Nulls go to compare_values instead, because encoded holds an empty array for them
            // and they would tie with empty text.
            if (k == 0 && first_is_text && !x.isNull() && !y.isNull())
                c = encoded[a].compare(encoded[b]) < 0 ? -1 : (encoded[a] == encoded[b] ? 0 : 1);
            else
                c = compare_values(x, y);
            if (c != 0)
                return key.ascending ? c < 0 : c > 0;
        }
        return false;
    };
    // Stable, so rows equal in all keys keep the order they had.
    std::stable_sort(order.begin(), order.end(), less);
    std::vector<row> sorted;
    sorted.reserve(rows_.size());
    for (size_t i : order)
        sorted.push_back(std::move(rows_[i]));
    rows_ = std::move(sorted);
}

// "#7 A, sql_nono D" gives column 7 ascending, then the column named sql_nono descending. All
// parts are checked before any row moves, so a false return leaves the order as it was. An empty
// text is accepted and changes nothing.
bool grid::sort(const QString& order)
{
    std::vector<sort_key> keys;
    const QStringList parts = order.split(u',', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QStringList words = part.simplified().split(u' ');
        if (words.isEmpty() || words.size() > 2)
            return false;
        sort_key key;
        const QString& c = words.front();
        key.column = c.startsWith(u'#') ? c.mid(1).toInt() : column(c);
        if (key.column < 1 || key.column > column_count())
            return false;
        if (words.size() == 2) {
            // The direction may be written in either case; without one, the default of sort_key
            // holds.
            const QString dir = words.at(1).toUpper();
            if (dir != u"A" && dir != u"D")
                return false;
            key.ascending = dir == u"A";
        }
        keys.push_back(key);
    }
    sort(keys);
    return true;
}

// The row starts with null cells and is marked new but not changed; set_item adds that second
// mark.
long grid::insert_row(long before)
{
    row r;
    r.slot = cells_.add_slot();
    r.is_new = true;
    return insert((before < 1 || before > row_count()) ? row_count() + 1 : before, std::move(r));
}

// old_rows[i] is the present number of the row that goes to place i + 1: {3, 1, 2} turns A, B, C
// into C, A, B.
bool grid::reorder(const std::vector<long>& old_rows)
{
    if (old_rows.size() != rows_.size())
        return false;
    // Equal size, numbers in range and no repeats together prove that each row is named once.
    // Checked before the reset opens, so a refused order emits no signals.
    std::vector<char> seen(rows_.size(), 0);
    for (long r : old_rows) {
        if (r < 1 || r > row_count() || seen[size_t(r - 1)])
            return false;
        seen[size_t(r - 1)] = 1;
    }
    const reset_scope resetting(*this);
    // In place, cycle by cycle: a big grid needs no second row vector. seen now marks the places filled.
    std::fill(seen.begin(), seen.end(), 0);
    for (size_t start = 0; start < rows_.size(); ++start) {
        if (seen[start])
            continue;
        // Lifting the first row out frees a place for the next move. With {3, 1, 2}, A is held, C
        // moves to place 1, B to place 3, and the cycle closes by putting A in place 2.
        row held = std::move(rows_[start]);
        size_t at = start;
        for (;;) {
            seen[at] = 1;
            const size_t from = size_t(old_rows[at] - 1);
            if (from == start) {
                rows_[at] = std::move(held);
                break;
            }
            rows_[at] = std::move(rows_[from]);
            at = from;
        }
    }
    return true;
}

bool grid::delete_row(long row)
{
    if (row < 1 || row > row_count())
        return false;
    if (!open_resets_)
        emit about_to_delete_row(row);
    grid::row& r = rows_[size_t(row - 1)];
    // The row leaves rows_, where set_deferred_texts would settle it, so its text is fixed now,
    // while the function that makes it is still there.
    settle_deferred(r);
    // A row that was never stored needs no DELETE and simply vanishes; any other is kept with its
    // original values for store.
    if (!r.is_new)
        deleted_.push_back(std::move(r));
    rows_.erase(rows_.begin() + (row - 1));
    if (!open_resets_)
        emit row_deleted(row);
    return true;
}

// Also forgets changes and deletions not yet stored; nothing is written to the database.
void grid::reset()
{
    const reset_scope resetting(*this);
    clear_rows();
}

// Can be true although store has nothing to write, for example when a cell was set to the value it
// already had.
bool grid::has_changes() const
{
    if (!deleted_.empty())
        return true;
    return std::any_of(rows_.begin(), rows_.end(), [](const row& r) { return r.is_new || r.changed; });
}

QString grid::statement_for(const row& r, QVariantList* binds) const
{
    const std::vector<QVariant> values = values_of(r);
    if (r.is_new)
        return insert_statement(*object_, values, binds);
    // Without saved originals the present values stand for both sides, so no column counts as
    // changed.
    const std::vector<QVariant>& before = r.original ? *r.original : values;
    std::vector<bool> changed(values.size());
    // Compares with the first values, not the last write: a cell set from 5 to 7 and back to 5 is
    // not marked.
    for (size_t c = 0; c < values.size(); ++c)
        changed[c] = !equal_values(before[c], values[c]);
    return update_statement(*object_, before, values, changed, binds);
}

// Runs the statements one by one and returns at the first failure. Marks and remembered deletions
// are then still in place, so the next call starts over with all of them. Commit and rollback are
// not done here.
status grid::store()
{
    last_error_.clear();
    if (!object_ || !transaction_)
        return fail(last_error_ = u"数据窗口没有数据对象或没有事务"_s);
    if (!object_->updatable())
        return fail(last_error_ = u"data object %1 is not updatable"_s.arg(object_->name));
    // Deletions go first, so that a row inserted with the key of a deleted one does not collide
    // with it.
    for (const row& r : deleted_) {
        QVariantList binds;
        // A row changed before it was deleted is found in the database by the values it was
        // retrieved with, not by its later ones.
        const std::vector<QVariant> before = r.original ? *r.original : values_of(r);
        const QString sql = delete_statement(*object_, before, &binds);
        if (auto done = transaction_->run(sql, binds); !done)
            return fail(last_error_ = done.error());
    }
    for (const row& r : rows_) {
        // Inserted rows that set_item never wrote to are not marked changed and are passed over as
        // well.
        if (!r.changed)
            continue;
        QVariantList binds;
        const QString sql = statement_for(r, &binds);
        // No updatable column differs, so there is nothing to run.
        if (sql.isEmpty())
            continue;
        if (auto done = transaction_->run(sql, binds); !done)
            return fail(last_error_ = done.error());
    }
    // Reached only when every statement succeeded. The present values now count as the stored
    // ones, and the next set_item saves a new original from them.
    deleted_.clear();
    for (row& r : rows_) {
        r.is_new = false;
        r.changed = false;
        r.original.reset();
    }
    return ok_status();
}

} // namespace zr
