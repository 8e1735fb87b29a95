#pragma once

#include "network/logic/monitor_status.h"
#include "platform/core/result.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace zr {

// One site of a run as the textfile labels it.
struct textfile_site
{
    monitor_site site;
    QString address;
};

// A label value as the Prometheus text exposition format writes it: backslash, double quote and line feed escaped.
QString exposition_label_value(const QString& value);

// The run as node_exporter's textfile collector reads it: a "# HELP" and a "# TYPE gauge" line per metric, then one
// sample per site (labels site, address, parent, probe), and the run's time.
QString textfile_of(const std::vector<textfile_site>& sites, const QString& probe, const QDateTime& run_time);

// Writes the text to path as write_regular_file writes a file (a temporary beside it, synced, renamed over it), so
// that the collector never reads half a run; a path that is not a regular file is refused, and on any failure path is
// left as it was. The reason names the option.
status write_textfile(const QString& path, const QString& text);

} // namespace zr
