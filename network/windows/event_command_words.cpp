/*
 * Gives the event commands their shared groundwork: sorting the typed words, reading times, naming
 * the user, connecting and printing. A command passes the result of raw_command_line to
 * sort_command_words, which walks it beside the positional words it was handed to find which of
 * them are flag values. Messages go to standard error and results to standard output, so a pipe
 * receives the results alone.
 */
#include "network/windows/event_command_words.h"

#include "host/host_components.h"
#include "network/logic/maintenance.h"
#include "platform/core/gbk.h"
#include "platform/core/settings_keys.h"
#include "platform/core/sql_dialect.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace zr {

// For `vorden ack A --comment down` the positional words are A and down. The walk skips ack, puts
// A among the others, notes comment as pending, and stores down as its value. The name is skipped
// once only, so a site that is itself called ack is still found in `vorden ack ack`.
command_words sort_command_words(const QString& command,
                                 const QStringList& positional,
                                 const QStringList& value_flags,
                                 const QList<QByteArray>& raw)
{
    command_words w;
    qsizetype next = 0; // the next positional word still to be met on the raw line
    QString pending;    // the flag whose value the next word is
    bool named = false;
    for (qsizetype i = 1; i < raw.size() && next < positional.size(); ++i) {
        const QString word = QString::fromUtf8(raw.at(i));
        if (word.startsWith(u"--"_s) && value_flags.contains(word.mid(2))) {
            pending = word.mid(2);
            continue;
        }
        if (word == command && !named && next == 0) {
            named = true;
            pending.clear();
            continue; // the command's own name
        }
        if (word != positional.at(next)) {
            pending.clear(); // an option of the application, or its value
            continue;
        }
        ++next;
        if (!pending.isEmpty())
            w.values[pending] = raw.at(i);
        else
            w.others << word;
        pending.clear();
    }
    return w;
}

QList<QByteArray> raw_command_line()
{
    QFile f(u"/proc/self/cmdline"_s);
    if (f.open(QIODevice::ReadOnly)) {
        QByteArray all = f.readAll();
        // Each word ends in a zero byte; left in place, the last one would split off an extra
        // empty word and upset the count compared below.
        if (all.endsWith('\0'))
            all.chop(1);
        QList<QByteArray> words = all.split('\0');
        // Qt hands the words on as read; a word that Qt's decoding changed is still met by its own bytes.
        if (words.size() == QCoreApplication::arguments().size())
            return words;
    }
    QList<QByteArray> words;
    for (const QString& a : QCoreApplication::arguments())
        words << a.toUtf8();
    return words;
}

std::optional<QDateTime> command_time(const QString& text)
{
    const QString t = text.trimmed();
    // The lengths of the three accepted forms: 10 for the date, 16 with minutes, 19 with seconds.
    // "2026-1-5" has 8 and is turned down here.
    if (t.size() != 10 && t.size() != 16 && t.size() != 19)
        return std::nullopt;
    const QDateTime at = wall_clock_value(t);
    return at.isValid() ? std::optional<QDateTime>(at) : std::nullopt;
}

QString acting_user(const host_context& h)
{
    QString user = text_of(h.cadre_code).trimmed();
    // LOGNAME counts only when USER is not set at all; a USER that is set but empty leads on to
    // the password entry of the effective user.
    if (user.isEmpty())
        user = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
    if (user.isEmpty())
        if (const passwd* pw = ::getpwuid(::geteuid()))
            user = QString::fromLocal8Bit(pw->pw_name);
    return gbk::left(user, 20);
}

// After true the caller has to disconnect h.sqlca.
bool connect_events_database(host_context& h)
{
    h.host().f_main_getdatabase(h.inifile, system_database_section_ping);
    if (h.sqlca.connect() != 0) {
        say_line(u"无法连接数据库：%1"_s.arg(h.sqlca.sqlerrtext));
        return false;
    }
    return true;
}

void say_line(const QString& text)
{
    std::fprintf(stderr, "vorden: %s\n", text.toUtf8().constData());
}

void print_out(const QString& text)
{
    // Written by length, so percent signs in the text are plain characters, and flushed at once.
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace zr
