/*
 * Builds the pieces of SQL whose wording differs between SQLite, PostgreSQL and Transact-SQL, and
 * converts times between text and QDateTime. Nothing is run and no state is kept: the caller puts
 * the returned text into a statement and binds a value for each ? in it. Table, column and
 * condition arguments go in as they stand. Some functions belong together: upsert() expects
 * assignments written with upsert_row_names(), and a pattern from like_literal() needs
 * like_escape_clause() after it.
 */
#include "platform/core/sql_dialect.h"

#include <QTimeZone>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace zr {

// An unknown name gives sqlite too, so a caller that must tell the difference passes ok and tests
// it. An empty name counts as known.
dialect dialect_from_name(const QString& name, bool* ok)
{
    const QString n = name.trimmed().toLower();
    if (ok)
        *ok = true;
    if (n.isEmpty() || n == u"sqlite")
        return dialect::sqlite;
    if (n == u"postgresql" || n == u"postgres" || n == u"pg")
        return dialect::postgresql;
    if (n == u"tsql" || n == u"transact-sql" || n == u"mssql" || n == u"sybase")
        return dialect::tsql;
    if (ok)
        *ok = false;
    return dialect::sqlite;
}

QString dialect_name(dialect d)
{
    // Without a default label a compiler can warn when a new dialect lacks its case; the return
    // after the switch serves a value outside the enum.
    switch (d) {
        case dialect::sqlite:
            return u"sqlite"_s;
        case dialect::postgresql:
            return u"postgresql"_s;
        case dialect::tsql:
            return u"tsql"_s;
    }
    return {};
}

QString server_time_query(dialect d)
{
    switch (d) {
        case dialect::sqlite:
            // getdate() is registered on every SQLite connection and reads the application clock.
            return u"select getdate()"_s;
        case dialect::postgresql:
            // As text: the driver would make a date-time in the client's zone, which moves a time in its gap.
            return u"select to_char(localtimestamp(0), 'YYYY-MM-DD HH24:MI:SS')"_s;
        case dialect::tsql:
            return u"select max ( getdate ( ) ) from sysusers"_s;
    }
    return {};
}

// days is written into the text, not bound, and must not be negative: a minus already stands
// before it, and "--5" would begin a comment in Transact-SQL. With 90, SQLite gets
// datetime(getdate(), '-90 days').
QString server_days_ago(dialect d, int days, time_column form)
{
    const bool text = form == time_column::text;
    switch (d) {
        case dialect::sqlite:
            // Plain calendar arithmetic on the text getdate() gives: no 'localtime' modifier, so no zone.
            return u"datetime(getdate(), '-%1 days')"_s.arg(days);
        case dialect::postgresql:
            // A timestamp without time zone less an interval of days keeps the time of day, whatever the zones.
            return text ? u"to_char(localtimestamp(0) - interval '%1 days', 'YYYY-MM-DD HH24:MI:SS')"_s.arg(days)
                        : u"(localtimestamp(0) - interval '%1 days')"_s.arg(days);
        case dialect::tsql:
            return text ? u"CONVERT(varchar(19), DATEADD(day, -%1, GETDATE()), 120)"_s.arg(days)
                        : u"DATEADD(day, -%1, GETDATE())"_s.arg(days);
    }
    return {};
}

// Empty text means there is nothing to run, so the caller tests for it. hashtext() turns the name
// into a number, so two names may share one lock and then wait for each other.
QString application_lock_statement(dialect d)
{
    switch (d) {
        case dialect::sqlite:
            return {};
        case dialect::postgresql:
            return u"SELECT pg_advisory_xact_lock(hashtext(?))"_s;
        case dialect::tsql:
            return u"EXEC sp_getapplock @Resource = ?, @LockMode = 'Exclusive', @LockOwner = 'Transaction'"_s;
    }
    return {};
}

QString locking_select(dialect d, const QString& columns, const QString& table, const QString& condition)
{
    switch (d) {
        case dialect::sqlite:
            break;
        case dialect::postgresql:
            // One arg() call fills its places in a single pass, so a %1 inside condition, as in
            // LIKE '%1', stays; chained calls would replace it.
            return u"SELECT %1 FROM %2 WHERE %3 FOR UPDATE"_s.arg(columns, table, condition);
        case dialect::tsql:
            return u"SELECT %1 FROM %2 WITH (UPDLOCK, HOLDLOCK) WHERE %3"_s.arg(columns, table, condition);
    }
    return u"SELECT %1 FROM %2 WHERE %3"_s.arg(columns, table, condition);
}

QString first_rows_select(dialect d, int rows, const QString& columns, const QString& rest)
{
    // SQLite reads a negative LIMIT as none at all.
    const QString n = QString::number(std::max(rows, 0));
    // TOP stands before the columns, LIMIT after the ORDER BY: 5 rows give "SELECT TOP (5) id FROM
    // t ORDER BY id" or "SELECT id FROM t ORDER BY id LIMIT 5".
    if (d == dialect::tsql)
        return u"SELECT TOP (%1) %2 %3"_s.arg(n, columns, rest);
    return u"SELECT %1 %2 LIMIT %3"_s.arg(columns, rest, n);
}

QString zone_free_time_text(const QDateTime& time)
{
    // The zone is dropped without conversion, so time must already be in the server's.
    return time.toString(time.time().msec() ? u"yyyy-MM-dd HH:mm:ss.zzz"_s : u"yyyy-MM-dd HH:mm:ss"_s);
}

QString time_text_of(dialect d, const QString& column)
{
    switch (d) {
        case dialect::sqlite:
            return column;
        case dialect::postgresql:
            return u"to_char(%1, 'YYYY-MM-DD HH24:MI:SS')"_s.arg(column);
        case dialect::tsql:
            return u"CONVERT(varchar(19), %1, 120)"_s.arg(column);
    }
    return column;
}

QDateTime wall_clock_value(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() == 10) {
        const QDate day = QDate::fromString(t, u"yyyy-MM-dd"_s);
        return day.isValid() ? QDateTime(day, QTime(0, 0), QTimeZone::utc()) : QDateTime();
    }
    // Sixteen characters are the shortest date with a time, "2003-05-07 10:00"; the length test
    // also keeps at(10) inside the text.
    if (t.size() < 16 || (t.at(10) != u' ' && t.at(10) != u'T'))
        return {};
    const QDate day = QDate::fromString(t.left(10), u"yyyy-MM-dd"_s);
    // A form must match the whole rest. "10:00:00+08:00" matches none and comes out invalid, which
    // lets server_time_value() go on to its ISO reading.
    const QString rest = t.mid(11);
    QTime time;
    for (const QString& form : { u"HH:mm:ss"_s, u"HH:mm"_s, u"HH:mm:ss.zzz"_s })
        if (!time.isValid())
            time = QTime::fromString(rest, form);
    if (!day.isValid() || !time.isValid())
        return {};
    return QDateTime(day, time, QTimeZone::utc());
}

QDateTime server_time_value(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime t = value.toDateTime();
        // Relabels instead of converting: 10:00 at +08:00 becomes 10:00 UTC, not 02:00.
        return t.isValid() ? QDateTime(t.date(), t.time(), QTimeZone::utc()) : t;
    }
    const QString text = value.toString();
    if (const QDateTime t = wall_clock_value(text); t.isValid())
        return t;
    // A time with its offset ("...+08:00"): the date and time as written.
    const QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    return t.isValid() ? QDateTime(t.date(), t.time(), QTimeZone::utc()) : t;
}

QString quoted_identifier(dialect d, const QString& name)
{
    // Doubling the closing sign keeps a name from ending its own quotes: a]b becomes [a]]b].
    if (d == dialect::tsql)
        return u'[' + QString(name).replace(u']', u"]]"_s) + u']';
    return u'"' + QString(name).replace(u'"', u"\"\""_s) + u'"';
}

// The PostgreSQL name is folded because report_table() quotes it, and a quoted name is matched
// with its case: "Report" would miss the schema report.
QString report_database_name(dialect d, const QString& report_setting)
{
    switch (d) {
        case dialect::sqlite:
            return u"Report"_s;
        case dialect::postgresql: {
            // The server folds only A to Z in a name it reads unquoted.
            QString name = report_setting.isEmpty() ? u"report"_s : report_setting;
            for (QChar& c : name)
                if (c >= u'A' && c <= u'Z')
                    c = QChar(c.unicode() + (u'a' - u'A'));
            return name;
        }
        case dialect::tsql:
            return report_setting.isEmpty() ? u"Report"_s : report_setting;
    }
    return report_setting;
}

QString report_table(dialect d, const QString& report_setting, const QString& table)
{
    const QString report = report_database_name(d, report_setting);
    switch (d) {
        case dialect::sqlite:
            return report + u'.' + table;
        case dialect::postgresql:
            return quoted_identifier(d, report) + u'.' + table;
        case dialect::tsql:
            // The two dots leave out the schema, so the server takes the default one.
            return quoted_identifier(d, report) + u".."_s + table;
    }
    return table;
}

// Call it before adding wildcards of one's own, which would be escaped too: 50%_a becomes 50\%\_a.
// In Transact-SQL [ opens a character set, so it is escaped there as well.
QString like_literal(dialect d, const QString& text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_' || (d == dialect::tsql && c == u'['))
            out += u'\\';
        out += c;
    }
    return out;
}

QString like_escape_clause()
{
    return u" ESCAPE '\\'"_s;
}

QString bound_time(dialect d)
{
    switch (d) {
        case dialect::sqlite:
            return u"?"_s;
        case dialect::postgresql:
            return u"CAST(? AS timestamp(0))"_s;
        case dialect::tsql:
            return u"CONVERT(datetime, ?, 120)"_s;
    }
    return u"?"_s;
}

QString inserted_time(dialect d)
{
    return d == dialect::tsql ? u"CONVERT(datetime, ?, 120)"_s : u"?"_s;
}

// o and n are the aliases in the MERGE of upsert() and must change together with it.
upsert_rows upsert_row_names(dialect d, const QString& table)
{
    if (d == dialect::tsql)
        return { u"o."_s, u"n."_s };
    return { table + u"."_s, u"excluded."_s };
}

// columns must follow the order in which source yields them and include those of key; sets must
// not be empty, or nothing would follow UPDATE SET.
QString upsert(dialect d,
               const QString& table,
               const QStringList& columns,
               const QStringList& key,
               const QString& source,
               const QStringList& sets)
{
    if (d == dialect::tsql) {
        // For a key of a and b the condition becomes o.a = n.a AND o.b = n.b.
        QStringList on, offered;
        for (const QString& k : key)
            on << u"o.%1 = n.%1"_s.arg(k);
        for (const QString& c : columns)
            offered << u"n."_s + c;
        // HOLDLOCK keeps another session from inserting the same key between the match and the
        // insert. MERGE must end with its semicolon.
        return u"MERGE %1 WITH (HOLDLOCK) AS o USING (%2) AS n (%3) ON %4 WHEN MATCHED THEN UPDATE SET %5 WHEN NOT "
               u"MATCHED THEN INSERT (%3) VALUES (%6);"_s.arg(
                 table, source, columns.join(u", "_s), on.join(u" AND "_s), sets.join(u", "_s), offered.join(u", "_s));
    }
    // ON CONFLICT needs a unique index or primary key over the key columns. On SQLite a SELECT as
    // source needs a WHERE, if only WHERE true, or ON is read as a join condition.
    return u"INSERT INTO %1 (%2) %3 ON CONFLICT (%4) DO UPDATE SET %5"_s.arg(
      table, columns.join(u", "_s), source, key.join(u", "_s), sets.join(u", "_s));
}

} // namespace zr
