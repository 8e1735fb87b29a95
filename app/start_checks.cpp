#include "app/start_checks.h"

#include "app/connection_settings.h"
#include "app/settings_file.h"
#include "platform/core/transaction.h"
#include "platform/ui/notice_title.h"

#include <QFileInfo>
#include <QMessageBox>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

const QStringList known_drivers = { u"QSQLITE"_s, u"QPSQL"_s, u"QODBC"_s };

status check_embedded(const connection_params& p)
{
    if (!QFileInfo::exists(p.database))
        return ok_status();
    if (!QFileInfo::exists(p.report))
        return fail(
          u"“Report”数据库文件 %1 不存在（设置文件里的 Report）。请检查设置，或运行 vorden init-db 建立它。"_s.arg(
            p.report));
    transaction t;
    t.params = p;
    if (t.connect() != 0)
        return ok_status(); // the windows' own connection reports it, with the database's text
    const auto schema = t.select_row(u"SELECT count(*) FROM sql_type WHERE 1 = 0"_s);
    (void)t.disconnect();
    if (!schema)
        return fail(
          u"数据库没有初始化：%1 里没有系统的表（%2）。请先运行 vorden init-db。"_s.arg(p.database, schema.error()));
    return ok_status();
}

} // namespace

status check_database_set_up(const QString& settings_path)
{
    const auto s = settings_file::load(settings_path);
    if (!s)
        return ok_status();
    const QString section = u"TThisdata"_s;
    bool known = false;
    const QString dialect_text = s->value(section, u"Dialect"_s);
    (void)dialect_from_name(dialect_text, &known);
    if (!known)
        return fail(u"设置文件 %1 里 [TThisdata] 的 Dialect=%2 不认识；可用的是 sqlite、postgresql 或 tsql。"_s.arg(
          settings_path, dialect_text));
    const QString driver = s->value(section, u"Driver"_s);
    if (!driver.isEmpty() && !known_drivers.contains(driver))
        return fail(u"设置文件 %1 里 [TThisdata] 的 Driver=%2 不认识；可用的是 QSQLITE、QPSQL 或 QODBC。"_s.arg(
          settings_path, driver));
    const connection_params p = connection_params_from(s.value(), section);
    if (p.effective_driver() == u"QSQLITE")
        return check_embedded(p);
    return ok_status();
}

bool database_set_up_ok(const QString& settings_path, bool gui)
{
    const status checked = check_database_set_up(settings_path);
    if (checked)
        return true;
    std::fprintf(stderr, "%s\n", checked.error().toUtf8().constData());
    if (gui)
        QMessageBox::critical(nullptr, notice_title(), checked.error());
    return false;
}

} // namespace zr
