/*
 * Checks a settings file step by step, from the file to its section to an embedded database, and
 * stops at the first failure. Conditions that a later connect reports itself pass as ok, so ok
 * does not promise that connecting works. database_set_up_ok wraps the check and shows its text.
 */
#include "app/start_checks.h"

#include "app/app_statements.h"
#include "host/host_commands.h"
#include "platform/core/connection_settings.h"
#include "platform/core/settings_file.h"
#include "platform/core/settings_keys.h"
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
    // Looked at before connecting, because SQLite by default creates a missing file when it opens
    // one.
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
    // The query is a probe: only its success counts, and its error text is kept in schema across
    // the disconnect.
    const auto schema = select_row(t, app_sql::system_tables_there(t.sql_dialect()));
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
    if (!s) {
        // Of the ways loading can fail, only a path that is no regular file is told here.
        if (const std::optional<QString> kind = other_than_regular_file(settings_path))
            return fail(refusal_text({ refused_setting::reason::not_a_regular_file, settings_path, {}, {}, *kind }));
        return ok_status();
    }
    const connection_params p = connection_params_from(s.value(), system_database_section);
    if (p.refused)
        return fail(refusal_text(*p.refused));
    if (p.effective_driver() == u"QSQLITE")
        return check_embedded(p);
    return ok_status();
}

bool database_set_up_ok(const QString& settings_path, bool gui)
{
    const status checked = check_database_set_up(settings_path);
    if (checked)
        return true;
    // Printed before the box, which blocks until somebody closes it.
    print_command_message(checked.error());
    // On a platform that shows nothing (offscreen, minimal) nobody could close the box: it would wait for ever.
    const QString platform = QGuiApplication::platformName();
    if (gui && platform != u"offscreen" && platform != u"minimal")
        QMessageBox::critical(nullptr, notice_title(), checked.error());
    return false;
}

} // namespace zr
