#pragma once

#include "network/network_settings.h"
#include "network/ping_batch.h"
#include "platform/icmp_prober.h"

#include <QByteArray>
#include <QStringList>

namespace zr {

// The output of one PING line: our ping in process, or PingProgram started with the address as its one argument
// and its standard output taken. problem is set when the line could not be run as asked.
struct ping_line_output
{
    QByteArray bytes;
    QString problem;
};

ping_line_output run_ping_line(const QString& address,
                               const network_settings& settings,
                               icmp_prober& prober,
                               const QString& working_directory);

// Runs a batch's plan: the PING lines concurrently (at most settings.concurrency at once), their outputs then
// written in line order, so the files are exactly what running the lines one after another would have written;
// then the copies, each replacing its target in one step (a reader polling the target never makes it fail). As
// the command interpreter does, a failing line does not stop the lines after it; what failed is returned, empty
// when all went well.
QStringList run_ping_batch(const batch_plan& plan,
                           const network_settings& settings,
                           icmp_prober& prober,
                           const QString& working_directory);

} // namespace zr
