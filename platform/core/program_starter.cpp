/*
 * Launches programs through QProcess without waiting for them, and hands out one process-wide
 * starter that can be swapped. A launch gives the process id or a failure text; outside Unix an id
 * is always reported as not running.
 */
#include "platform/core/program_starter.h"

#include <QProcess>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/wait.h>

using namespace Qt::StringLiterals;
#endif

namespace zr {

result<qint64> detached_program_starter::start(const QString& program,
                                               const QStringList& arguments,
                                               const QString& working_directory)
{
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setWorkingDirectory(working_directory);
    p.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!p.startDetached(&pid))
        return result<qint64>::failure(u"没能启动 %1：%2"_s.arg(program, p.errorString()));
    return success(pid);
}

bool detached_program_starter::is_running(qint64 pid) const
{
#ifdef Q_OS_UNIX
    // kill takes zero and negative ids as process groups, not one process. Below, EPERM means the
    // process exists but may not be signalled.
    if (pid <= 0)
        return false;
    // A detached child is re-parented, so it never lingers as our zombie; kill(0) tells whether it still exists.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#else
    Q_UNUSED(pid);
    return false;
#endif
}

namespace {
detached_program_starter the_default_starter;
program_starter* installed_starter = nullptr;
} // namespace

program_starter& app_program_starter()
{
    return installed_starter ? *installed_starter : the_default_starter;
}

void set_app_program_starter(program_starter* starter)
{
    // Not owned: the starter must outlive its use here; null brings the default back.
    installed_starter = starter;
}

} // namespace zr
