#pragma once

#include "catalogue/logic/catalogue_commands.h"
#include "catalogue/logic/journal_log.h"
#include "catalogue/logic/trash_bin.h"
#include "host/host_context.h"

#include <QString>

namespace zr {

// How long the bin keeps what a delete puts in: [Catalogue] TrashDays of the host's settings.
retention command_trash_retention(host_context& h);

// The record of one catalogue command: the signed-in user, the command's code in the log, and the bin's age from
// [Catalogue] TrashDays.
command_record command_journal(host_context& h, catalogue_command command);

} // namespace zr
