#pragma once

#include "platform/core/data_change.h"

#include <QString>

#include <optional>

// What each command of the catalogue wrote to `sql_type`, as the other open windows are told of it once it was
// committed. Only the rows the command itself wrote are named: children that follow a renamed parent are read again
// by whoever shows that parent.
namespace zr {

data_change renamed_entry_change(const QString& old_name, const QString& new_name);
data_change deleted_entry_change(const QString& name);
// A paste: the entry hangs below new_parent now.
data_change moved_entry_change(const QString& name, const QString& new_parent);
// A new folder; code is its `sql_nono` (none for a folder that is no task menu). renumbered: the other task menus'
// codes were numbered again.
struct created_folder
{
    QString name{};
    QString parent{};
    std::optional<QString> code{};
    bool renumbered = false;
};
data_change created_folder_change(const created_folder& folder);
// A task menu moved up or down among its siblings: its code and a sibling's were swapped.
data_change moved_task_menu_change(const QString& name);
data_change rights_change(const QString& name, const QString& rights);
// An entry of the bin back under its parent; a folder may have come back as a task menu, which renumbers them.
data_change restored_entry_change(const QString& name, const QString& parent, const QString& kind);

} // namespace zr
