/*
 * Builds the record a command logs with; the bin's age is asked of the host's settings on each
 * call, not kept here.
 */
#include "catalogue/windows/command_journal.h"

#include "host/host_components.h"

using namespace Qt::StringLiterals;

namespace zr {

retention command_trash_retention(host_context& h)
{
    return trash_retention(h.host().setting(setting_name::trash_days));
}

command_record command_journal(host_context& h, catalogue_command command)
{
    return { text_of(h.cadre_code), names_of(command).code, command_trash_retention(h).days };
}

} // namespace zr
