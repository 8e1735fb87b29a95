/*
 * Keeps a throwaway SQLite file for a test, filled and read through a raw sqlite3 handle while the
 * code under test opens the same file with params(). A database starts from the schema script or
 * as a copy of another one, so a seeded state can be reused without seeding again.
 * fail_each_statement builds on that: it copies the seeded database for each run, arms one
 * injected failure and compares the state before and after. The failures live in the shared seams,
 * so these are reset around each run.
 */
#include "catalogue_db.h"

#include "platform/core/seams.h"
#include "tests/support/schema_scripts.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace zr::test {

catalogue_db::catalogue_db()
{
    path_ = dir_.filePath(u"vorden.db"_s);
    EXPECT_EQ(sqlite3_open(path_.toUtf8().constData(), &db_), SQLITE_OK);
    const QString schema = test_db::schema_script(dialect::sqlite);
    EXPECT_FALSE(schema.isEmpty()) << "the SQLite schema script";
    exec(schema);
}

// The schema script is not run here: the backup carries the schema over with the rows. The step
// count -1 asks for all pages at once, which is why that one step must answer SQLITE_DONE.
catalogue_db::catalogue_db(catalogue_db& original)
{
    path_ = dir_.filePath(u"vorden.db"_s);
    sqlite3* copy = nullptr;
    EXPECT_EQ(sqlite3_open(path_.toUtf8().constData(), &copy), SQLITE_OK);
    sqlite3_backup* b = sqlite3_backup_init(copy, "main", original.db_, "main");
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(sqlite3_backup_step(b, -1), SQLITE_DONE);
    sqlite3_backup_finish(b);
    db_ = copy;
}

catalogue_db::~catalogue_db()
{
    // Runs before the members are destroyed, so the file is closed by the time dir_ removes its
    // folder.
    sqlite3_close(db_);
}

connection_params catalogue_db::params() const
{
    connection_params p;
    p.sql_dialect = dialect::sqlite;
    p.database = path_;
    return p;
}

void catalogue_db::exec(const QString& sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in " << sql.toStdString();
    sqlite3_free(error);
}

QStringList catalogue_db::rows(const QString& query)
{
    QStringList out;
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, query.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK) << query.toStdString();
    // st stays null when the statement could not be prepared; the result is then an empty list
    // beside the recorded failure.
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        QStringList cells;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const auto* text = sqlite3_column_text(st, c);
            cells << (text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : u"<null>"_s);
        }
        out << cells.join(u'|');
    }
    sqlite3_finalize(st);
    return out;
}

QStringList catalogue_db::everything()
{
    QStringList out = rows(u"SELECT * FROM sql_type ORDER BY sql_id"_s);
    for (const QString& table : satellite_tables())
        for (const QString& row : rows(u"SELECT * FROM %1 ORDER BY sql_id, seq"_s.arg(table)))
            out << table + u':' + row;
    return out;
}

void catalogue_db::run(const seed_statement& statement)
{
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, statement.sql.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK)
      << statement.sql.toStdString();
    for (int i = 0; i < statement.values.size(); ++i) {
        const QVariant& v = statement.values[i];
        if (v.isNull()) {
            sqlite3_bind_null(st, i + 1);
            continue;
        }
        const QByteArray text = v.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy: text is gone after this pass, but the
        // statement is stepped after the loop.
        sqlite3_bind_text(st, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db_) << " in " << statement.sql.toStdString();
    sqlite3_finalize(st);
}

void catalogue_db::entry(const QString& name, const QString& parent, const QString& kind, const QString& code)
{
    run(catalogue_entry_insert({ .name = name, .parent = parent, .kind = kind, .code = code }));
}

void catalogue_db::design(const QString& table, const QString& name)
{
    run(design_row_insert(table, name));
}

int fail_each_statement(catalogue_db& seeded,
                        const char* what,
                        const std::function<write_outcome(transaction&)>& run,
                        const std::function<QStringList(catalogue_db&)>& state)
{
    // For a run of five statements, nth 1 to 5 fail, nth 6 hits nothing and gets through, and the
    // result is 5.
    int failures = 0;
    // Each command has a handful of statements; a run that never gets through means it never succeeds.
    for (int nth = 1; nth < 60; ++nth) {
        SCOPED_TRACE(std::string(what) + " statement " + std::to_string(nth));
        seams::reset();
        catalogue_db db(seeded);
        const QStringList before = state(db);
        transaction t;
        t.params = db.params();
        EXPECT_EQ(t.connect(), 0);
        const QString injected = u"injected failure %1"_s.arg(nth);
        // Armed after connect, so that the failure is aimed at run and not at opening the
        // connection.
        seams::fail_statement(nth, injected);
        const write_outcome o = run(t);
        (void)t.disconnect();
        seams::reset();
        if (o.end == write_end::done)
            return failures;
        ++failures;
        EXPECT_EQ(o.end, write_end::failed);
        EXPECT_EQ(o.error, injected);
        // Read through db's own handle after the disconnect, so it shows what the run left in the
        // file.
        EXPECT_EQ(state(db), before);
    }
    ADD_FAILURE() << what << " never got through";
    return failures;
}

} // namespace zr::test
