#include "catalogue/windows/command_journal.h"

#include "host/host_components.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace zr {

QString journal_command_name(const QString& item_name)
{
    static const std::pair<QString, QString> names[] = {
        { u"m_m"_s, u"rename"_s },      { u"m_r"_s, u"rights"_s },  { u"m_d"_s, u"delete"_s },
        { u"m_t"_s, u"cut"_s },         { u"m_p"_s, u"paste"_s },   { u"m_f"_s, u"create_dir"_s },
        { u"m_c"_s, u"create_menu"_s }, { u"m_u"_s, u"move_up"_s }, { u"m_o"_s, u"move_down"_s },
    };
    for (const auto& [item, name] : names)
        if (item == item_name)
            return name;
    return item_name;
}

retention command_trash_retention(host_context& h)
{
    return trash_retention(h.host().setting(u"Catalogue"_s, u"TrashDays"_s, QString()));
}

command_record command_journal(host_context& h, const QString& item_name)
{
    return { text_of(h.cadre_code), journal_command_name(item_name), command_trash_retention(h).days };
}

} // namespace zr
