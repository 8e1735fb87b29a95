/*
 * Turns facts already gathered about a catalogue item into its details text and the set of menu
 * commands that apply. popup_states starts with every command off and runs its rules through
 * command_states::set, so their order decides the result.
 */
#include "catalogue/logic/selection_rules.h"

using namespace Qt::StringLiterals;

namespace zr {

QString details_text(const QString& label, const std::optional<entry_details>& row)
{
    // Without a row, the label and its line break are the whole text.
    QString text = label + u"\r\n"_s;
    if (!row)
        return text;
    text += u"设计者:"_s + row->sql_branch + u'\t' + row->sql_user;
    text += u"\r\n使用权限:"_s + row->sql_qx_nr;
    text += u"\r\n设计时间:"_s + row->sql_date;
    text += u"\r\n说明：\r\n"_s + row->sql_no;
    return text;
}

void command_states::set(std::initializer_list<catalogue_command> commands, bool enabled)
{
    // Commands not listed keep their state; at() throws for one numbered past move_down.
    for (const catalogue_command c : commands)
        on_.at(static_cast<size_t>(c)) = enabled;
}

std::vector<catalogue_command> command_states::enabled_commands() const
{
    std::vector<catalogue_command> out;
    for (size_t i = 0; i < on_.size(); ++i)
        if (on_[i])
            out.push_back(static_cast<catalogue_command>(i));
    return out;
}

QStringList command_states::enabled() const
{
    QStringList names;
    for (const catalogue_command c : enabled_commands())
        names << names_of(c).item;
    return names;
}

command_states popup_states(const popup_facts& f)
{
    using c = catalogue_command;
    command_states s;
    if (f.user_is_designer && !f.has_child)
        s.set({ c::rename, c::rights, c::remove }, true);
    if (f.rights_granted) {
        s.set({ c::cut }, true);
        if (f.cut_pending && f.is_folder)
            s.set({ c::paste }, true);
    }
    if (f.administrator) {
        s.set({ c::rename, c::rights, c::cut }, true);
        // Passing the condition as the value also switches off what an earlier rule enabled.
        s.set({ c::remove }, !f.has_child);
        s.set({ c::paste }, f.is_folder);
    }
    // Paste is not named here, so a root folder keeps it.
    if (f.is_root_item)
        s.set({ c::rename, c::rights, c::remove, c::cut }, false);
    if (f.is_folder)
        s.set({ c::create_dir }, true);
    // Must follow the administrator rule, which enables cut and rights.
    if (f.administrator && f.is_task_menu) {
        s.set({ c::cut, c::rights }, false);
        s.set({ c::move_up, c::move_down, c::create_menu }, true);
    }
    return s;
}

} // namespace zr
