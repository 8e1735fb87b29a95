// What the catalogue window keeps between starts: the folders the user left open and the entry that was current, by
// their stored names, found again in the catalogue as it is at the next opening. An entry no longer there is skipped.
#include "catalogue/windows/w_vorden_tool.h"
#include "platform/ui/tree_control.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace zr {

QJsonObject w_vorden_tool::state_to_keep() const
{
    QJsonArray open;
    for (long h : tv_1->expanded_items())
        if (shows_folder(h))
            open.append(stored_name(h));
    const long current = tv_1->current_item();
    return QJsonObject{ { u"open"_s, open },
                        { u"current"_s, current != 0 ? QJsonValue(stored_name(current)) : QJsonValue() } };
}

void w_vorden_tool::restore_kept_state(const QJsonObject& state)
{
    tv_1->set_redraw(false);
    for (const QJsonValue name : state.value(u"open"_s).toArray())
        if (const long h = item_of(name.toString()); tv_1->is_item(h))
            tv_1->expand(h);
    tv_1->set_redraw(true);
    if (const long current = item_of(state.value(u"current"_s).toString()); tv_1->is_item(current))
        make_current(current);
}

bool w_vorden_tool::offers_find() const
{
    return true;
}

void w_vorden_tool::find_in_window()
{
    open_find();
}

} // namespace zr
