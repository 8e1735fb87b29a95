#pragma once

#include "platform/core/result.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace zr {

// The run's files, all in the data directory.
extern const char* const ping_batch_name;  // "PING.BAT"
extern const char* const ping_result_name; // "PING_JG.TXT"
extern const char* const marker_name;      // "WAIT.TXT"
extern const char* const idle_copy_name;   // "WAIT1.TXT"

// A plain host name or IP address: letters, digits, ".", "-" and ":" only, not empty, and not beginning with "-"
// (the ping command would take it as an option).
bool is_plain_address(const QString& address);

// Why the address is not plain, in words the user reads; empty when it is. A link-local address with a zone id
// (fe80::1%eth0) is told apart: in a batch file "%" starts a variable, so the zone cannot be written there.
QString address_refusal(const QString& address);

struct ping_batch_text
{
    QByteArray bytes;          // GBK, CR LF after every PING line, none after the copy line
    std::vector<bool> written; // per address: whether it reached the batch
};

// The batch of a run over the addresses, in grid order: "PING address >result" for the first address written,
// ">>result" for the later ones, then "copy WAIT1.TXT WAIT.TXT", paths joined onto dirname. Addresses that are
// not plain are left out.
ping_batch_text ping_batch(const std::vector<QString>& addresses, const QString& dirname);

struct batch_ping_line
{
    QString address;
    QString output_path;
    bool append = false;
};

struct batch_copy_line
{
    QString source;
    QString target;
};

// What a batch asks for: its PING lines in order, then its copy lines.
struct batch_plan
{
    std::vector<batch_ping_line> pings;
    std::vector<batch_copy_line> copies;
};

// Reads a batch that holds only the two line forms a run's batch holds, PING lines first and copy lines after
// them; empty lines are skipped. Anything else refuses the whole batch, with the line named. A copy line whose
// paths hold spaces is split where its first part names an existing file (is_file), when exactly one split does.
result<batch_plan> parse_ping_batch(const QByteArray& bytes, const std::function<bool(const QString&)>& is_file);

} // namespace zr
