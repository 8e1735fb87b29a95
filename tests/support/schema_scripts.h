#pragma once

#include "platform/core/sql_dialect.h"

#include <QString>
#include <QStringList>

// The schema scripts of db/ as they are checked in, for the tests that make a part of the system's tables
// themselves. A test of init-db reads the scripts the program carries instead (app/database_setup.h).
namespace zr::test_db {

// The text of db/DIALECT/FILE; empty when it cannot be read.
QString schema_script(dialect d, const QString& file = QStringLiteral("schema.sql"));
// The statements of db/DIALECT/schema.sql (the script cut at each ';') that contain any of the texts, trimmed.
QStringList schema_statements(dialect d, const QStringList& containing);

} // namespace zr::test_db
