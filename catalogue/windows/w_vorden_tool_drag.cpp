// Moving an entry of the catalogue by dragging it: cut and paste, decided and run as the popup would.
#include "catalogue/logic/catalogue_names.h"
#include "catalogue/logic/catalogue_tree.h"
#include "catalogue/logic/commands/command_rules.h"
#include "catalogue/logic/d_vorden_tool.h"
#include "catalogue/windows/m_vorden_tool.h"
#include "catalogue/windows/w_vorden_tool.h"
#include "host/host_context.h"
#include "platform/core/grid.h"
#include "platform/ui/tree_control.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace zr {

namespace col = vorden_tool_col;

namespace {

bool offers(const popup_facts& facts, catalogue_command command)
{
    const std::vector<catalogue_command> on = popup_states(facts).enabled_commands();
    return std::find(on.begin(), on.end(), command) != on.end();
}

} // namespace

std::optional<popup_facts> w_vorden_tool::quiet_facts(long handle) const
{
    const QString label = tv_1->label(handle);
    const ancestor_walk walk = tree_->ancestors(label, walk_stop::at_root_or_system);
    if (walk.end != walk_end::root && walk.end != walk_end::no_parent)
        return std::nullopt;
    const long r = row_of(label);
    if (r < 1)
        return std::nullopt;
    return facts_of(r, label, handle);
}

bool w_vorden_tool::may_drop(long dragged, long onto) const
{
    const std::optional<popup_facts> from = quiet_facts(dragged);
    std::optional<popup_facts> to = quiet_facts(onto);
    if (!from || !to || !offers(*from, catalogue_command::cut))
        return false;
    // The folder is judged as a paste right after the cut would be.
    to->cut_pending = true;
    if (!offers(*to, catalogue_command::paste))
        return false;
    const QString name = tv_1->label(dragged);
    const QString target = tv_1->label(onto);
    paste_request request;
    request.copy_name = name;
    request.copy_parent = parent_of(row_of(name));
    request.target = stored_folder_name(target, text_of(host().system_name));
    request.target_name = target;
    request.target_kind = catalogue_grid().text(row_of(target), col::sql_qx);
    request.target_row = row_of(target);
    return check_paste(request, lookup()) == paste_check::go_on;
}

void w_vorden_tool::drop(long dragged, long onto)
{
    if (!may_drop(dragged, onto))
        return;
    const QString name = tv_1->label(dragged);
    // A drag is a cut and a paste of its own: an entry cut before it stays the one a later paste moves.
    const cut_record kept = std::exchange(cut_, {});
    cut(name, row_of(name));
    if (const std::unique_ptr<m_vorden_tool> menu = menu_for(onto))
        (void)menu->choose(names_of(catalogue_command::paste).item);
    cut_ = kept;
    refresh_details();
}

} // namespace zr
