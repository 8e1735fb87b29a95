#pragma once

#include "catalogue/logic/catalogue_commands.h"
#include "catalogue/logic/commands/catalogue_writes.h"
#include "catalogue/logic/journal_log.h"
#include "catalogue/logic/undo_change.h"
#include "host/host_context.h"
#include "platform/core/data_change.h"

#include <QString>

namespace zr {

class catalogue_action;
class w_vorden_tool;

// Keeps a change the window's command made, once it went through, for 撤销.
void remember_done(w_vorden_tool& window, const write_outcome& outcome, const log_row& change);

// "撤销(&Z)" and Ctrl+Z: takes back the window's last change that is still kept, through the checks and writes of the
// command that makes the reverse change, logged as its own row; says why when the entry is no longer as the change
// left it.
void undo_command(w_vorden_tool& window);

// Takes back a change on the action's connection, as the signed-in user: what undo_change does, with the host's
// record, rights and tree order; designers_only for a change that may be someone else's.
undo_outcome take_back(host_context& h,
                       catalogue_action& action,
                       const undo_plan& plan,
                       grid& worker,
                       bool designers_only = false);

// What a change taken back wrote, which the other open windows are told; and the entry shown after it.
data_change taken_back_change(const undo_plan& plan);
QString taken_back_reveal(const undo_plan& plan);

} // namespace zr
