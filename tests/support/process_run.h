#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class QProcess;

namespace zr::test {

// How a test runs one of the programs (vorden, vorden-batch, a helper) and waits for it.
struct run_options
{
    QString working_dir = {};                              // the test's own folder when empty
    std::vector<std::pair<QString, QString>> set_env = {}; // added to the test's environment
    QStringList unset_env = {};                            // taken out of it
    QByteArray input = {};                                 // written to standard input as it starts
    int timeout_ms = 120000;                               // then the program is killed
    bool forward_output = false;                           // its output on the test's console instead of kept
};

// A program running beside the test. It never outlives its owner: one that has not ended is killed when the wait
// runs out and when the object goes, so a hung run keeps no port, lock or schema from the next test.
class started_program
{
public:
    started_program(const QString& program, const QStringList& args, const run_options& options);
    started_program(started_program&&) noexcept;
    started_program& operator=(started_program&&) noexcept;
    ~started_program();

    bool started() const { return started_; }
    void write(const QByteArray& bytes);
    void close_input();
    // True once some output has come; false when none came within the time.
    bool wait_for_output(int timeout_ms);
    // Closes standard input (nothing more can be written while the test waits) and waits for the end, the time of
    // the options when timeout_ms is negative. True when the program ended by itself in time; else it is killed.
    bool wait(int timeout_ms = -1);

    // Whether it has not ended yet; asks without waiting.
    bool running();
    bool timed_out() const { return timed_out_; }
    bool crashed() const;    // ended by a signal, its own or the kill
    int exit_code() const;   // -1 while running, when it crashed, could not start or ran out of time
    const QByteArray& out(); // everything it wrote so far
    const QByteArray& err(); // the same for standard error, or why it could not start

private:
    void kill();
    std::unique_ptr<QProcess> p_;
    int timeout_ms_ = 0;
    bool started_ = false;
    bool timed_out_ = false;
    QByteArray out_;
    QByteArray err_;
};

started_program start_program(const QString& program, const QStringList& args, const run_options& options = {});

struct run_result
{
    int exit_code = -1; // -1 when it crashed, could not start or ran out of time
    QByteArray out;
    QByteArray err;
    bool timed_out = false;
};

// Starts the program, writes the input, closes it and waits for the end.
run_result run_program(const QString& program, const QStringList& args, const run_options& options = {});

} // namespace zr::test
