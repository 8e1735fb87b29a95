/*
 * Runs one child process for a test and keeps what it wrote. The constructor starts the process
 * and records the outcome in started_, which the later calls check before they touch it. wait()
 * closes standard input, waits for the end and kills on a timeout; exit_code() and crashed() then
 * tell how it ended. run_program goes through that order in one call.
 */
#include "tests/support/process_run.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace zr::test {

started_program::started_program(const QString& program, const QStringList& args, const run_options& options)
  : p_(std::make_unique<QProcess>())
  , timeout_ms_(options.timeout_ms)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Names are taken out before the new values go in, so a name in both lists ends up set.
    for (const QString& name : options.unset_env)
        env.remove(name);
    for (const auto& [name, value] : options.set_env)
        env.insert(name, value);
    p_->setProcessEnvironment(env);
    if (!options.working_dir.isEmpty())
        p_->setWorkingDirectory(options.working_dir);
    p_->setProcessChannelMode(options.forward_output ? QProcess::ForwardedChannels : QProcess::SeparateChannels);
    p_->start(program, args);
    started_ = p_->waitForStarted(options.timeout_ms);
    if (!started_) {
        // Kept here because err() reads nothing from a process that did not start.
        err_ = p_->errorString().toUtf8();
        return;
    }
    if (!options.input.isEmpty())
        p_->write(options.input);
}

started_program::started_program(started_program&&) noexcept = default;

started_program& started_program::operator=(started_program&& other) noexcept
{
    // Without this check a self-move would kill the program it is meant to keep.
    if (this != &other) {
        kill();
        p_ = std::move(other.p_);
        timeout_ms_ = other.timeout_ms_;
        started_ = other.started_;
        timed_out_ = other.timed_out_;
        out_ = std::move(other.out_);
        err_ = std::move(other.err_);
    }
    return *this;
}

started_program::~started_program()
{
    kill();
}

void started_program::kill()
{
    // p_ is null once the object has been moved from, and its destructor still comes through here.
    if (!p_ || p_->state() == QProcess::NotRunning)
        return;
    p_->kill();
    // Collects the ended process, so that its id is free again; gives up after 5 seconds.
    p_->waitForFinished(5000);
}

void started_program::write(const QByteArray& bytes)
{
    if (started_)
        p_->write(bytes);
}

void started_program::close_input()
{
    if (started_)
        p_->closeWriteChannel();
}

bool started_program::wait_for_output(int timeout_ms)
{
    // Output already buffered is checked first, since waitForReadyRead waits for new data only.
    return started_ && (p_->bytesAvailable() > 0 || p_->waitForReadyRead(timeout_ms));
}

bool started_program::wait(int timeout_ms)
{
    if (!started_)
        return false;
    close_input();
    // waitForFinished also returns false for a process that has already ended, which would pass
    // for a timeout without the state check.
    if (p_->state() != QProcess::NotRunning && !p_->waitForFinished(timeout_ms < 0 ? timeout_ms_ : timeout_ms)) {
        timed_out_ = true;
        kill();
    }
    return !timed_out_;
}

bool started_program::running()
{
    if (!started_)
        return false;
    // The state changes only when the end is collected.
    if (p_->state() != QProcess::NotRunning)
        p_->waitForFinished(0);
    return p_->state() != QProcess::NotRunning;
}

bool started_program::crashed() const
{
    return started_ && p_->state() == QProcess::NotRunning && p_->exitStatus() == QProcess::CrashExit;
}

int started_program::exit_code() const
{
    if (!started_ || timed_out_ || p_->state() != QProcess::NotRunning || p_->exitStatus() != QProcess::NormalExit)
        return -1;
    return p_->exitCode();
}

const QByteArray& started_program::out()
{
    // Each read takes only what is new and appends it, so the returned reference grows with later
    // calls.
    if (started_)
        out_ += p_->readAllStandardOutput();
    return out_;
}

const QByteArray& started_program::err()
{
    if (started_)
        err_ += p_->readAllStandardError();
    return err_;
}

started_program start_program(const QString& program, const QStringList& args, const run_options& options)
{
    return started_program(program, args, options);
}

run_result run_program(const QString& program, const QStringList& args, const run_options& options)
{
    started_program p = start_program(program, args, options);
    run_result r;
    // A program that could not start is not counted as timed out, though wait() is false for it
    // too.
    r.timed_out = p.started() && !p.wait();
    r.exit_code = p.exit_code();
    r.out = p.out();
    r.err = p.err();
    return r;
}

} // namespace zr::test
