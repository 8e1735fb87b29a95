#include "tests/support/process_run.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace zr::test {

run_result run_program(const QString& program, const QStringList& args, const run_options& options)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : options.unset_env)
        env.remove(name);
    for (const auto& [name, value] : options.set_env)
        env.insert(name, value);
    p.setProcessEnvironment(env);
    if (!options.working_dir.isEmpty())
        p.setWorkingDirectory(options.working_dir);
    p.setProcessChannelMode(options.forward_output ? QProcess::ForwardedChannels : QProcess::SeparateChannels);
    p.start(program, args);
    run_result r;
    if (!p.waitForStarted(options.timeout_ms)) {
        r.err = p.errorString().toUtf8();
        return r;
    }
    if (!options.input.isEmpty())
        p.write(options.input);
    p.closeWriteChannel();
    if (!p.waitForFinished(options.timeout_ms)) {
        // A program that hangs must not outlive its test, nor keep a port or a lock for the next one.
        r.timed_out = true;
        p.kill();
        p.waitForFinished(5000);
    }
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    if (!r.timed_out && p.exitStatus() == QProcess::NormalExit)
        r.exit_code = p.exitCode();
    return r;
}

} // namespace zr::test
