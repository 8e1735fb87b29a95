/*
 * Makes throwaway databases for tests and removes them with their owner. An SQLite database is a
 * file in the object's temporary folder; a PostgreSQL one is a schema of its own on a shared
 * server, reached through the search path in its connection options.
 */
#include "tests/support/test_databases.h"

#include <QFile>
#include <QRandomGenerator>

namespace zr::test_db {

test_database::~test_database()
{
    // Empty for SQLite, where the temporary folder takes the file with it.
    if (schema.isEmpty())
        return;
    transaction t;
    t.params = params;
    t.params.options.clear();
    if (t.connect() == 0) {
        (void)t.execute(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema));
        (void)t.disconnect();
    }
}

std::unique_ptr<test_database> sqlite_database()
{
    auto db = std::make_unique<test_database>();
    db->params.sql_dialect = dialect::sqlite;
    db->params.database = db->dir.filePath(QStringLiteral("test.db"));
    QFile f(db->params.database);
    f.open(QIODevice::WriteOnly);
    return db;
}

const test_server::server& pg_server()
{
    // Read at the first call and kept, so later changes to the environment do not show here.
    static const test_server::server named = test_server::from_environment().value_or(test_server::server{});
    return named;
}

std::unique_ptr<test_database> postgresql_database(bool odbc)
{
    const auto server = test_server::from_environment();
    if (!server)
        return nullptr;
    auto db = std::make_unique<test_database>();
    // Eight hex digits padded with zeros, so 0x1a2b gives t_00001a2b; the random name keeps
    // parallel runs apart.
    db->schema = QStringLiteral("t_%1").arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
    connection_params& p = db->params;
    p = test_server::params(*server, odbc);
    transaction t;
    t.params = p;
    if (t.connect() != 0) {
        qWarning("cannot reach the PostgreSQL test server: %s", qPrintable(t.sqlerrtext));
        return nullptr;
    }
    (void)t.execute(QStringLiteral("CREATE SCHEMA ") + db->schema);
    (void)t.disconnect();
    // Set only after the schema is created; every later connection with these params finds
    // unqualified table names there.
    p.options = QStringLiteral("options=-csearch_path=") + db->schema;
    return db;
}

result<long> read_values(transaction& t, const QString& sql, const QVariantList& binds, int columns, value_rows* rows)
{
    return t.read_cells(sql, binds, columns, [&](const raw_cell* cells) {
        // Rows are added behind those already in the list.
        std::vector<QVariant>& values = rows->emplace_back();
        for (int c = 0; c < columns; ++c)
            values.push_back(cells[c].driver_value ? *cells[c].driver_value : cells[c].value());
    });
}

} // namespace zr::test_db
