#pragma once

#include "platform/core/result.h"

#include <QString>

namespace zr {

// What vorden checks before it starts working on the system database of a settings file, so that a wrong set-up is
// told at once rather than shown as an empty catalogue: the settings file is a regular file, the section "TThisdata"
// is one the settings reader takes (a known dialect and a driver of it, on a server a Report that is a plain name),
// and an embedded database that exists has the schema (an empty file, for one, has none) and its "Report" file
// beside it. A missing settings file or database file is left to the connection, which says so itself. The failure
// holds the text for the user.
status check_database_set_up(const QString& settings_path);

// Runs the check; when it fails, says why on standard error and, for the GUI on a platform that shows windows, in a
// box, and returns false.
bool database_set_up_ok(const QString& settings_path, bool gui);

} // namespace zr
