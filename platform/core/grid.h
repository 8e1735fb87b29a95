#pragma once

#include "platform/core/cell_store.h"
#include "platform/core/data_object.h"
#include "platform/core/result.h"
#include "platform/core/transaction.h"

#include <QObject>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zr {

// The rows of one data object (a data window without its presentation). Rows and columns are numbered from 1.
// Null cells are distinct from empty text. Changes are remembered so that store() can write them back.
//
// Every change is announced before it happens and reported after, as item models need: a change of the whole
// (retrieval, sort, reorder, reset, another data object) between about_to_reset and rows_reset, one row between
// about_to_insert_row and row_inserted or about_to_delete_row and row_deleted, one cell by cell_changed.
class grid : public QObject
{
    Q_OBJECT

public:
    // Holds one reset open over a batch of changes: about_to_reset when the outermost scope opens, rows_reset when
    // it closes, and no news of the single rows and cells in between, which the reset covers.
    class reset_scope
    {
    public:
        explicit reset_scope(grid& g);
        ~reset_scope();
        reset_scope(const reset_scope&) = delete;
        reset_scope& operator=(const reset_scope&) = delete;

    private:
        grid& grid_;
    };

    explicit grid(QObject* parent = nullptr);
    ~grid() override;

    void set_dataobject(const data_object* object);
    const data_object* dataobject() const { return object_; }
    void set_transaction(transaction* t) { transaction_ = t; }

    // Retrieves with the arguments in data-object order; the row count, or -1 on failure (error in last_error()).
    long retrieve(const QVariantList& args = {});
    long row_count() const { return long(rows_.size()); }
    int column_count() const;
    int column(const QString& name) const;

    // The first row from..to (inclusive; to beyond the last row means the last row) whose column equals value;
    // 0 when none. Null equals only null.
    long find(int column, const QVariant& value, long from = 1, long to = -1) const;

    QVariant item(long row, int column) const;
    QVariant item(long row, const QString& column) const;
    // The cell as text; null is empty.
    QString text(long row, int column) const;
    QString text(long row, const QString& column) const;
    // The UTF-8 bytes of a cell holding a text, without making the text; false for null and any other cell. The
    // bytes stay valid until the grid changes.
    bool utf8(long row, int column, QByteArrayView* bytes) const;
    // Every row's cell of a column as UTF-8 bytes, visited in the order the cells lie in memory rather than in row
    // order, which for rows that were sorted or reordered is many times faster: f(row, bytes), the row numbered as the
    // rows stand now. A null cell gives no bytes; a cell that keeps no text bytes gives those of its text. The bytes
    // are valid during the call.
    void each_utf8(int column, const std::function<void(long row, QByteArrayView bytes)>& f) const;
    bool set_item(long row, int column, const QVariant& value);
    bool set_item(long row, const QString& column, const QVariant& value);

    // Sorts the rows; text is compared byte by byte in its GBK form, null before everything.
    void sort(const std::vector<sort_key>& keys);
    // A sort order written as text: "#7 A, sql_nono D".
    bool sort(const QString& order);

    // Inserts an empty row before row (0 or beyond the end: appends); returns its number.
    long insert_row(long before = 0);
    // Puts the rows into the order given as old row numbers (each row exactly once).
    bool reorder(const std::vector<long>& old_rows);
    bool delete_row(long row);
    void reset();

    // Writes the changes back with generated INSERT, UPDATE and DELETE statements (bound values, original key
    // values); stops at the first failing statement.
    status store();
    bool has_changes() const;
    QString last_error() const { return last_error_; }

    // For bulk loading by the windows that build big grids themselves: appends a retrieved (unchanged) row. Many
    // rows are best appended inside a reset_scope, which tells the listeners once.
    void append_retrieved(std::vector<QVariant> values);
    // Puts a row as retrieved (unchanged) before row; with deferred > 0 its deferred cell reads as text_of(deferred).
    // Returns its number.
    long insert_retrieved(long before, std::vector<QVariant> values, long deferred = 0);

    // Gives column texts that are made only when a cell is read: the cell of row r, numbered as the rows stand now,
    // reads as text_of(r), and keeps that text when the rows move, until set_item writes the cell. For a column
    // whose texts together would be far bigger than what they are made from. Lasts until the rows are replaced.
    void set_deferred_texts(int column, std::function<QString(long)> text_of);
    // The number the deferred cell of row is made from; 0 when the cell holds a value.
    long deferred_number(long row) const;

signals:
    void about_to_reset();
    void rows_reset();
    void about_to_insert_row(long row);
    void row_inserted(long row);
    void about_to_delete_row(long row);
    void row_deleted(long row);
    void cell_changed(long row, int column);

private:
    // A row: where its cells are, and what became of it since it was retrieved.
    struct row
    {
        std::uint32_t slot = 0;
        // The number text_of makes this row's deferred cell from; 0: the cell is a value. With the two flags in
        // the same four bytes a row takes 16 bytes, which a million rows feel.
        std::int32_t deferred : 30 = 0;
        bool is_new : 1 = false;
        bool changed : 1 = false;
        std::unique_ptr<std::vector<QVariant>> original; // values as retrieved, kept once a cell changes
    };
    static_assert(sizeof(row) == 16);
    QVariant value_of(const row& r, size_t column) const;
    std::vector<QVariant> values_of(const row& r) const;
    void settle_deferred(row& r);
    void clear_rows();
    QVariant convert_retrieved(const QVariant& v, int column) const;
    void keep_retrieved(std::uint32_t slot, int column, const raw_cell& cell);
    long insert(long at, row r);
    QString statement_for(const row& r, QVariantList* binds) const;

    const data_object* object_ = nullptr;
    transaction* transaction_ = nullptr;
    cell_store cells_;
    std::vector<row> rows_;
    std::vector<row> deleted_;
    QString last_error_;
    size_t last_retrieved_ = 0; // how many rows the last retrieval brought: room for the next one
    int open_resets_ = 0;       // reset_scopes open on this grid
    int deferred_column_ = 0;   // 0: none
    std::function<QString(long)> deferred_text_;
};

} // namespace zr
