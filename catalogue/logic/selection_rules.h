#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What a click and a right click on a catalogue item decide without touching a widget: the details text and which
// commands of the menu apply.
namespace zr {

// The cells of an entry's row that the details show; missing values are empty text.
struct entry_details
{
    QString sql_qx_nr;
    QString sql_user;
    QString sql_branch;
    QString sql_date;
    QString sql_no;
};

// The details box text: the label and "\r\n", then the entry's details when its row was found.
QString details_text(const QString& label, const std::optional<entry_details>& row);

// What the enable rules look at, for one right-clicked entry.
struct popup_facts
{
    bool user_is_designer = false; // the row's `sql_user` equals `cadre_code`
    bool has_child = false;
    bool rights_granted = false; // `f_right_pd` gave 1
    bool cut_pending = false;    // `copy_name` is neither empty nor missing
    bool is_folder = false;
    bool administrator = false;
    bool is_root_item = false;
    bool is_task_menu = false;
};

// The nine command items of the menu, each enabled or not.
struct command_states
{
    bool m_m = false, m_r = false, m_d = false, m_t = false, m_p = false, m_f = false, m_c = false, m_u = false,
         m_o = false;

    // The enabled items' names in menu order.
    QStringList enabled() const;
    bool operator==(const command_states&) const = default;
};

// The six rules applied in order, a later rule overriding an earlier one for the items it names.
command_states popup_states(const popup_facts& facts);

} // namespace zr
