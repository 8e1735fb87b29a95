#pragma once

#include "platform/core/transaction.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace zr::test {

// The tables that hold a query entry's design, each row named after its entry or the entry with a ".xxx" tail.
QStringList satellite_tables();

// A row of the catalogue with the columns the commands and the window read; an empty text is stored as null.
struct catalogue_entry
{
    QString name;
    QString parent;
    QString kind;      // 文件夹, 查询, 报表...
    QString code = {}; // a task menu's code
    QString rights = QStringLiteral("TTTTTFFFFF");
    QString designer = {};    // sql_user
    QString description = {}; // sql_no
    QString branch = {};      // sql_branch, the designer's text
};

// A statement that seeds rows, with its bound values.
struct seed_statement
{
    QString sql;
    QVariantList values;
};

// Every seeded catalogue row and design row is written by these statements, on a connection under test
// (seed_entry, seed_design) or on a test database's own handle.
seed_statement catalogue_entry_insert(const catalogue_entry& entry);
// One design row named name in one of the satellite tables.
seed_statement design_row_insert(const QString& table, const QString& name);

[[nodiscard]] status seed_entry(transaction& t, const catalogue_entry& entry);
[[nodiscard]] status seed_design(transaction& t, const QString& table, const QString& name);
// A monitor run of one site at run_time (as the history stores it): the row a clean-up keeps or deletes.
[[nodiscard]] status seed_old_run(transaction& t,
                                  const QString& run_time,
                                  const QString& id,
                                  const QString& id_name = QStringLiteral("old"),
                                  int rtt1 = 0);

} // namespace zr::test
