#pragma once

#include "network/logic/icmp_prober.h"
#include "network/logic/network_settings.h"
#include "network/logic/ping_batch.h"

#include <QByteArray>
#include <QStringList>

namespace zr {

// The output of one PING line: our ping in process, or PingProgram started with the address as its one argument
// and its standard output taken. problem is set when the line could not be run as asked, or PingProgram failed
// (it did not start, crashed, or ended with an exit code other than 0).
struct ping_line_output
{
    QByteArray bytes;
    QString problem;
};

ping_line_output run_ping_line(const QString& address,
                               const network_settings& settings,
                               icmp_prober& prober,
                               const QString& working_directory);

// Whether a batch touches only the run's own files beside it: every PING line writes "PING_JG.TXT" and every copy
// copies "WAIT1.TXT" onto "WAIT.TXT", each in batch_folder itself once relative paths are taken from
// working_directory and links in their folders are resolved. The first line that does not, named, when one does not.
status check_batch_files(const batch_plan& plan, const QString& batch_folder, const QString& working_directory);

// Runs a batch's plan. Our own ping probes all the PING lines' addresses in one go (one prober for the whole run,
// see icmp_prober::ping_all); PingProgram runs as one process per line, at most settings.concurrency at once. The
// outputs then land in line order, so the files hold exactly what running the lines one after another would have
// written; each file is replaced by name in one step, never written through a link. Then the copies, each replacing
// its target the same way (a reader polling the target never makes it fail). As the command interpreter does, a
// failing line does not stop the lines after it; what failed is returned, empty when all went well.
QStringList run_ping_batch(const batch_plan& plan,
                           const network_settings& settings,
                           icmp_prober& prober,
                           const QString& working_directory);

} // namespace zr
