// `vorden log [--since DATE] [--json]`: the catalogue's change log, newest first, as lines of tab-separated fields
// or as one JSON document; 0 when it was read, otherwise the error is printed.
#include "catalogue/logic/catalogue_journal.h"
#include "catalogue/windows/register_catalogue.h"
#include "host/host_commands.h"
#include "host/host_components.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// DATE is "yyyy-MM-dd" (from midnight) or "yyyy-MM-dd HH:mm:ss", in the server's time as the log keeps it.
QDateTime since_value(const QString& text)
{
    QDateTime t = QDateTime::fromString(text, u"yyyy-MM-dd HH:mm:ss"_s);
    if (!t.isValid()) {
        const QDate d = QDate::fromString(text, u"yyyy-MM-dd"_s);
        if (d.isValid())
            t = d.startOfDay();
    }
    return t;
}

QByteArray json_of(const std::vector<log_row>& rows)
{
    QJsonArray list;
    for (const log_row& r : rows)
        list.append(QJsonObject{ { u"time"_s, r.time },
                                 { u"user"_s, r.user },
                                 { u"command"_s, r.command },
                                 { u"entry"_s, r.entry },
                                 { u"old"_s, r.before },
                                 { u"new"_s, r.after } });
    return QJsonDocument(QJsonObject{ { u"log"_s, list } }).toJson(QJsonDocument::Compact);
}

int run_log_command(host_context& h, const QStringList& arguments, const QStringList& flags)
{
    const bool since_given = flags.contains(u"since"_s);
    if (since_given != (arguments.size() == 1)) {
        print_command_message(since_given ? u"--since 后面缺少日期 DATE"_s
                                          : u"多余的参数 '%1'"_s.arg(arguments.value(0)));
        return 2;
    }
    QDateTime since;
    if (since_given) {
        since = since_value(arguments.at(0));
        if (!since.isValid()) {
            print_command_message(u"'%1' 不是日期（应为 yyyy-mm-dd 或 yyyy-mm-dd hh:mm:ss）"_s.arg(arguments.at(0)));
            return 2;
        }
    }
    h.host().f_main_getdatabase(h.inifile, u"TThisdata"_s);
    if (h.sqlca.connect() != 0) {
        print_command_message(u"没能与数据库联接上！"_s + h.sqlca.sqlerrtext);
        return 1;
    }
    const auto rows = read_log(h.sqlca, since, QString());
    (void)h.sqlca.rollback();
    (void)h.sqlca.disconnect();
    if (!rows) {
        print_command_message(rows.error());
        return 1;
    }
    if (flags.contains(u"json"_s)) {
        std::printf("%s\n", json_of(*rows).constData());
        return 0;
    }
    for (const log_row& r : *rows)
        std::printf(
          "%s\n",
          QStringList{ r.time, r.user, r.command, r.entry, r.before, r.after }.join(u'\t').toUtf8().constData());
    return 0;
}

} // namespace

host_command log_command()
{
    host_command c;
    c.name = u"log"_s;
    c.usage = u"vorden log [--since DATE] [--json]"_s;
    c.max_arguments = 1;
    c.flags = { u"since"_s, u"json"_s };
    c.run = run_log_command;
    c.summary = u"列出决策目录的修改记录，最新的在前，每条一行，字段以制表符分开"_s;
    c.flags_help = { { u"since"_s,
                       { u"DATE"_s, u"只列出 DATE（yyyy-mm-dd 或 \"yyyy-mm-dd hh:mm:ss\"，服务器时间）以后的记录"_s } },
                     { u"json"_s, { {}, u"以 JSON 输出"_s } } };
    return c;
}

} // namespace zr
