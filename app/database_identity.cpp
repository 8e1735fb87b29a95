/*
 * Works out which physical database a connection reaches, so that two differently written settings
 * can be recognised as the same one. SQLite is identified from the file paths alone, while a
 * server is asked by a query and so needs a working connection. Both ways fill the same structure,
 * which same_database then compares.
 */
#include "app/database_identity.h"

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
    // A path that is empty or cannot be examined has no identity, so sqlite_identity leaves it out
    // of the places and it can match nothing.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    // An inode number is unique only within its device, so both go into the text: device 5 and
    // inode 12 give "5:12".
    return u"%1:%2"_s.arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
}

database_identity sqlite_identity(const connection_params& p)
{
    database_identity id{ dialect_name(dialect::sqlite), {}, {}, {}, Qt::CaseSensitive };
    for (const QString& path : { p.database, p.report })
        if (const auto file = file_identity(path))
            id.places << *file;
    return id;
}

result<database_identity> server_identity(transaction& t)
{
    using out = result<database_identity>;
    const bool pg = t.sql_dialect() == dialect::postgresql;
    // PostgreSQL: the schema the statements find sql_type in, as they name it without a schema.
    const QString query =
      pg ? u"select (select system_identifier::text from pg_control_system()), current_database(), "
           u"coalesce((select n.nspname from pg_class c join pg_namespace n on n.oid = c.relnamespace "
           u"where c.oid = to_regclass('sql_type')), current_schema())"_s
         : u"select @@SERVERNAME, '', DB_NAME()"_s;
    const auto row = t.select_row(query);
    if (!row)
        return out::failure(u"判断不出源数据库和目标数据库是不是同一个："_s + row.error());
    if (!row.value())
        return out::failure(u"判断不出源数据库和目标数据库是不是同一个"_s);
    const row_values& v = *row.value();
    // The case rule travels with the identity: PostgreSQL names are compared exactly, Transact-SQL
    // names without regard to case.
    database_identity id{ dialect_name(t.sql_dialect()),
                          v.at(0).toString(),
                          v.at(1).toString(),
                          { v.at(2).toString(), report_database_name(t.sql_dialect(), t.params.report) },
                          pg ? Qt::CaseSensitive : Qt::CaseInsensitive };
    return success(id);
}

} // namespace

result<database_identity> identity_of(transaction& t)
{
    if (t.sql_dialect() == dialect::sqlite)
        return success(sqlite_identity(t.params));
    return server_identity(t);
}

// One shared place is enough. Places {A, R} and {B, R} on the same server count as the same
// database, because both hold R; {A, R} and {B, S} do not. Equal kinds carry equal case rules, so
// using those of the first loses nothing.
bool same_database(const database_identity& a, const database_identity& b)
{
    if (a.kind != b.kind || a.server.compare(b.server, a.names) != 0 || a.database.compare(b.database, a.names) != 0)
        return false;
    return std::any_of(
      a.places.begin(), a.places.end(), [&](const QString& place) { return b.places.contains(place, a.names); });
}

} // namespace zr
