#pragma once

#include "catalogue/logic/catalogue_commands.h"

#include <QString>
#include <QStringList>

#include <array>
#include <initializer_list>
#include <optional>
#include <vector>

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
class command_states
{
public:
    void set(std::initializer_list<catalogue_command> commands, bool enabled);

    // The enabled commands in menu order, and their items' names.
    std::vector<catalogue_command> enabled_commands() const;
    QStringList enabled() const;
    bool operator==(const command_states&) const = default;

private:
    std::array<bool, static_cast<size_t>(catalogue_command::move_down) + 1> on_{};
};

// The six rules applied in order, a later rule overriding an earlier one for the items it names.
command_states popup_states(const popup_facts& facts);

} // namespace zr
