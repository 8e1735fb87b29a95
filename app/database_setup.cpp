#include "app/database_setup.h"

#include "app/database_init.h"
#include "app/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace zr {

QString carried_script(const QString& name)
{
    QFile f(QStringLiteral(":/db/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QStringList script_statements(const QString& text)
{
    QStringList statements;
    QString statement;
    const QStringList lines = text.split(u'\n');
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QStringLiteral("--")) || (line.isEmpty() && statement.isEmpty()))
            continue;
        statement += raw + u'\n';
        if (line.endsWith(u';')) {
            statement = statement.trimmed();
            statement.chop(1);
            statements << statement;
            statement.clear();
        }
    }
    if (!statement.trimmed().isEmpty())
        statements << statement.trimmed();
    return statements;
}

status run_script(transaction& t, const QString& text)
{
    for (const QString& statement : script_statements(text))
        if (auto done = t.execute(statement); !done)
            return fail(done.error() + QStringLiteral(" (in: ") + statement.left(80) + u')');
    return ok_status();
}

QString in_report_schema(QString text, const QString& report_schema)
{
    text.replace(QRegularExpression(QStringLiteral("\\breport\\.")), report_schema + u'.');
    text.replace(QRegularExpression(QStringLiteral("SCHEMA IF NOT EXISTS report\\b")),
                 QStringLiteral("SCHEMA IF NOT EXISTS ") + report_schema);
    return text;
}

namespace {

status run_on_sqlite(const QString& file, const QString& report, const QStringList& scripts)
{
    transaction t;
    t.params.sql_dialect = dialect::sqlite;
    t.params.database = file;
    t.params.report = report;
    if (t.connect() != 0)
        return fail(t.sqlerrtext);
    for (const QString& s : scripts)
        if (auto done = run_script(t, carried_script(s)); !done) {
            t.rollback();
            return done;
        }
    return t.disconnect();
}

bool touch(const QString& path)
{
    if (QFileInfo::exists(path))
        return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

} // namespace

status set_up_sqlite(const QString& database, const QString& report, bool demo)
{
    if (!touch(database) || !touch(report))
        return fail(QStringLiteral("cannot create the database files %1 and %2").arg(database, report));
    if (auto done = run_on_sqlite(report, QString(), { QStringLiteral("sqlite/report.sql") }); !done)
        return done;
    if (auto done = run_on_sqlite(database, QString(), { QStringLiteral("sqlite/schema.sql") }); !done)
        return done;
    if (!demo)
        return ok_status();
    transaction t;
    t.params.database = database;
    t.params.report = report;
    if (t.connect() != 0)
        return fail(t.sqlerrtext);
    if (auto done = load_demo_data(t); !done)
        return done;
    return t.disconnect();
}

status set_up_postgresql(transaction& t, const QString& report_schema, bool demo)
{
    auto in_schema = [&](const QString& text) { return in_report_schema(text, report_schema); };
    if (auto done = run_script(t, in_schema(carried_script(QStringLiteral("postgresql/schema.sql")))); !done)
        return done;
    if (demo) {
        if (auto done = run_script(t, carried_script(QStringLiteral("demo.sql"))); !done)
            return done;
        if (auto done = run_script(t, in_schema(carried_script(QStringLiteral("postgresql/demo_report.sql")))); !done)
            return done;
    }
    return t.commit();
}

status write_default_settings(const QString& path)
{
    settings_file s = settings_file::empty(path);
    const QString db = QStringLiteral("TThisdata");
    s.set(db, QStringLiteral("Dialect"), QStringLiteral("sqlite"));
    s.set(db, QStringLiteral("Database"), QStringLiteral("vorden.db"));
    s.set(db, QStringLiteral("Report"), QStringLiteral("report.db"));
    const QString user = QStringLiteral("User");
    s.set(user, QStringLiteral("Code"), QStringLiteral("A001"));
    s.set(user, QStringLiteral("Inspector"), QString::fromUtf8("信息中心:张明"));
    s.set(user, QStringLiteral("Rights"), QStringLiteral("TTTTTTTTTTTTTTT"));
    s.set(user, QStringLiteral("SitePattern"), QStringLiteral("%"));
    s.set(user, QStringLiteral("VersionRight"), QStringLiteral("T"));
    s.set(user, QStringLiteral("TypeId"), QString::fromUtf8("V3.2版"));
    const QString network = QStringLiteral("Network");
    s.set(network, QStringLiteral("PingCount"), QStringLiteral("4"));
    s.set(network, QStringLiteral("PingInterval"), QStringLiteral("1000"));
    s.set(network, QStringLiteral("PingTimeout"), QStringLiteral("1000"));
    s.set(network, QStringLiteral("PingConcurrency"), QStringLiteral("64"));
    s.set(network, QStringLiteral("PingProgram"), QString());
    s.set(QStringLiteral("Sessions"), QStringLiteral("QueryLogin"), QStringLiteral("zjs3955"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    return s.save();
}

} // namespace zr
