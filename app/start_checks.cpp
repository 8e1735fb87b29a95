#include "app/start_checks.h"

#include "platform/core/connection_settings.h"
#include "platform/core/connection_settings.h"
#include "platform/core/settings_file.h"
#include "platform/core/transaction.h"
#include "platform/core/settings_file.h"
#include "platform/core/text_file.h"
#include "platform/core/transaction.h"
#include "platform/ui/notice_title.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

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

// The refusal as the start says it, in the words of the windows.
QString refusal_shown(const refused_setting& r)
{
    const QString setting = u"设置文件 %1 里 [%2] 的 %3=%4"_s.arg(r.settings_path, r.section, r.key, r.value);
    using reason = refused_setting::reason;
    switch (r.why) {
        case reason::unknown_dialect:
            return setting + u" 不认识；可用的是 sqlite、postgresql 或 tsql。"_s;
        case reason::unknown_driver:
            return setting + u" 不认识；可用的是 QSQLITE、QPSQL 或 QODBC（区分大小写）。"_s;
        case reason::driver_of_another_dialect:
            return setting + u" 与 Dialect=%1 不配。"_s.arg(dialect_name(r.sql_dialect));
        case reason::not_a_plain_name:
            return setting + u" 不是简单的名字：在服务器上它是语句里的模式名或数据库名，只能由字母、数字和 _ 组成。"_s;
        case reason::not_a_regular_file:
            return u"设置文件 %1 不是普通文件（%2），不能读。"_s.arg(r.settings_path, r.value);
    }
    return setting;
}

} // namespace

status check_database_set_up(const QString& settings_path)
{
    const auto s = settings_file::load(settings_path);
    if (!s) {
        if (const std::optional<QString> kind = other_than_regular_file(settings_path))
            return fail(refusal_shown({ refused_setting::reason::not_a_regular_file, settings_path, {}, {}, *kind }));
        return ok_status();
    }
    const connection_params p = connection_params_from(s.value(), u"TThisdata"_s);
    if (p.refused)
        return fail(refusal_shown(*p.refused));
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
    // On a platform that shows nothing (offscreen, minimal) nobody could close the box: it would wait for ever.
    const QString platform = QGuiApplication::platformName();
    if (gui && platform != u"offscreen" && platform != u"minimal")
        QMessageBox::critical(nullptr, notice_title(), checked.error());
    return false;
}

} // namespace zr
