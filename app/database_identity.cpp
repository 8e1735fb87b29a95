/*
 * Works out which database a connection really reaches and whether two connections reach the same
 * one, which copy_database asks before it locks or empties a table. A server is queried, so
 * identity_of needs a connected transaction there; SQLite is judged by its files on disk.
 */
#include "app/database_identity.h"

#include "app/app_statements.h"

#include <QFile>

#include <algorithm>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// A file by what it is on the disk: links, hard links and other spellings of its path come to the same.
std::optional<QString> file_identity(const QString& path)
{
    struct stat st
    {
    };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return u"%1:%2"_s.arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
}

database_identity sqlite_identity(const connection_params& p)
{
    database_identity id{ dialect_name(dialect::sqlite), {}, {}, {}, Qt::CaseSensitive };
    // A path that is empty or that stat cannot find adds no place. Server and database stay empty,
    // so two SQLite identities can differ only in their places.
    for (const QString& path : { p.database, p.report })
        if (const auto file = file_identity(path))
            id.places << *file;
    return id;
}

result<database_identity> server_identity(transaction& t, const bound_sql& query)
{
    using out = result<database_identity>;
    using col = app_sql::identity_col;
    const bool pg = t.sql_dialect() == dialect::postgresql;
    const auto row = select_row(t, query);
    if (!row)
        return out::failure(u"判断不出源数据库和目标数据库是不是同一个："_s + row.error());
    // No row is an error too: the copy must stop when the two databases cannot be told apart.
    if (!row.value())
        return out::failure(u"判断不出源数据库和目标数据库是不是同一个"_s);
    const row_values& v = *row.value();
    database_identity id{ dialect_name(t.sql_dialect()),
                          value_at(v, col::server).toString(),
                          value_at(v, col::database).toString(),
                          { value_at(v, col::schema).toString(),
                            report_database_name(t.sql_dialect(), t.params.report) },
                          pg ? Qt::CaseSensitive : Qt::CaseInsensitive };
    return success(id);
}

} // namespace

result<database_identity> identity_of(transaction& t)
{
    if (const std::optional<bound_sql> query = app_sql::server_identity(t.sql_dialect()))
        return server_identity(t, *query);
    return success(sqlite_identity(t.params));
}

bool same_database(const database_identity& a, const database_identity& b)
{
    if (a.kind != b.kind || a.server.compare(b.server, a.names) != 0 || a.database.compare(b.database, a.names) != 0)
        return false;
    // One shared place is enough, since emptying it in the target would empty it in the source:
    // {8:21, 8:22} and {8:22, 8:30} count as the same through 8:22, whichever path led there. If
    // either list is empty, the answer is false.
    return std::any_of(
      a.places.begin(), a.places.end(), [&](const QString& place) { return b.places.contains(place, a.names); });
}

} // namespace zr
