#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace zr::test {

// How a test runs one of the programs (vorden, vorden-batch, a helper) and waits for it.
struct run_options
{
    QString working_dir = {};                              // the test's own folder when empty
    std::vector<std::pair<QString, QString>> set_env = {}; // added to the test's environment
    QStringList unset_env = {};                            // taken out of it
    QByteArray input = {};                                 // standard input, closed after it
    int timeout_ms = 120000;                               // then the program is killed
    bool forward_output = false;                           // its output on the test's console instead of kept
};

struct run_result
{
    int exit_code = -1; // -1 when it crashed, could not start or ran out of time
    QByteArray out;
    QByteArray err;
    bool timed_out = false;
};

run_result run_program(const QString& program, const QStringList& args, const run_options& options = {});

} // namespace zr::test
