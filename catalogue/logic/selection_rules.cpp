/*
 * Turns plain facts into text and flags, keeping no state between calls. The flags of a right
 * click start false and are assigned in sequence, so the order of the ifs settles conflicts.
 * enabled() then lists the flags left true.
 */
#include "catalogue/logic/selection_rules.h"

using namespace Qt::StringLiterals;

namespace zr {

QString details_text(const QString& label, const std::optional<entry_details>& row)
{
    QString text = label + u"\r\n"_s;
    if (!row)
        return text;
    text += u"设计者:"_s + row->sql_branch + u'\t' + row->sql_user;
    text += u"\r\n使用权限:"_s + row->sql_qx_nr;
    text += u"\r\n设计时间:"_s + row->sql_date;
    text += u"\r\n说明：\r\n"_s + row->sql_no;
    return text;
}

QStringList command_states::enabled() const
{
    const std::pair<bool, QString> items[] = { { m_m, u"m_m"_s }, { m_r, u"m_r"_s }, { m_d, u"m_d"_s },
                                               { m_t, u"m_t"_s }, { m_p, u"m_p"_s }, { m_f, u"m_f"_s },
                                               { m_c, u"m_c"_s }, { m_u, u"m_u"_s }, { m_o, u"m_o"_s } };
    QStringList names;
    for (const auto& [on, name] : items)
        if (on)
            names << name;
    return names;
}

command_states popup_states(const popup_facts& f)
{
    command_states s;
    if (f.user_is_designer && !f.has_child)
        s.m_m = s.m_r = s.m_d = true;
    if (f.rights_granted) {
        s.m_t = true;
        if (f.cut_pending && f.is_folder)
            s.m_p = true;
    }
    if (f.administrator) {
        s.m_m = s.m_r = s.m_t = true;
        s.m_d = !f.has_child;
        // An administrator gets m_p on a folder even with no cut pending.
        s.m_p = f.is_folder;
    }
    // Must follow the administrator rule, which would switch these four back on.
    if (f.is_root_item)
        s.m_m = s.m_r = s.m_d = s.m_t = false;
    if (f.is_folder)
        s.m_f = true;
    // Takes back the m_t and m_r given above: a childless non-root folder ends with m_m, m_d, m_p,
    // m_f, m_c, m_u and m_o.
    if (f.administrator && f.is_task_menu) {
        s.m_t = s.m_r = false;
        s.m_u = s.m_o = s.m_c = true;
    }
    return s;
}

} // namespace zr
