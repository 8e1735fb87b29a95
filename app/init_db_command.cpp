#include "app/database_commands.h"
#include "app/database_init.h"
#include "app/database_setup.h"
#include "host/host_commands.h"
#include "platform/core/connection_settings.h"
#include "platform/core/settings_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// Names the database without anything else of its connection string, which might hold more than it should.
QString database_shown(const connection_params& p)
{
    if (p.sql_dialect == dialect::sqlite)
        return QDir::toNativeSeparators(p.database);
    QString name = p.database;
    if (name.isEmpty()) {
        // With just an ODBC string to go by, the first Database or DSN attribute gives the name:
        // "Driver={X};Database=stock;" yields "stock".
        static const QRegularExpression attribute(uR"((?:^|;)\s*(?:Database|DSN)\s*=\s*([^;]*))"_s,
                                                  QRegularExpression::CaseInsensitiveOption);
        name = attribute.match(p.odbc).captured(1).trimmed();
    }
    return u"%1 (%2)"_s.arg(name.isEmpty() ? u"登录名的默认数据库"_s : name, dialect_name(p.sql_dialect));
}

int failed(const QString& text)
{
    print_command_message(text);
    return 1;
}

} // namespace

int run_init_db_command(const QString& settings_path, bool demo, const database_upgrade_registry& upgrades)
{
    // A link is never replaced by a file: one that leads nowhere was refused before this (check_settings_file).
    if (!QFileInfo::exists(settings_path) && !QFileInfo(settings_path).isSymLink())
        if (auto done = write_default_settings(settings_path); !done)
            return failed(done.error());
    const auto s = settings_file::load(settings_path);
    if (!s)
        return failed(s.error());
    const connection_params p = connection_params_from(s.value(), u"TThisdata"_s);
    if (auto done = init_database(p, demo, upgrades, [](const QString& line) { print_command_message(line); }); !done)
        return failed(done.error());
    std::printf("vorden: %s\n", u"数据库已就绪：%1"_s.arg(database_shown(p)).toUtf8().constData());
    return 0;
}

} // namespace zr
