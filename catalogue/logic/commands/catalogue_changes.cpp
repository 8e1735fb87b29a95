/*
 * Describes one command's write to sql_type as a data_change that names a single row by its key,
 * with the columns written and their new values. Each function fills in the row and hands it to
 * change_of, which adds the table name. The other_rows flag says that further rows may have
 * changed too, without naming them.
 */
#include "catalogue/logic/commands/catalogue_changes.h"

#include "catalogue/logic/catalogue_names.h"

using namespace Qt::StringLiterals;

namespace zr {

namespace {

data_change change_of(changed_row row, bool other_rows = false)
{
    return data_change{ u"sql_type"_s, { std::move(row) }, other_rows };
}

} // namespace

data_change renamed_entry_change(const QString& old_name, const QString& new_name)
{
    // The key is the name after the rename; key_before carries the old one, under which a window
    // may still hold the row.
    return change_of({ .key = new_name, .key_before = old_name, .values = { { u"sql_id"_s, new_name } } });
}

data_change deleted_entry_change(const QString& name)
{
    return change_of({ .key = name, .removed = true });
}

data_change moved_entry_change(const QString& name, const QString& new_parent)
{
    return change_of({ .key = name, .values = { { u"parenid"_s, new_parent } } });
}

data_change created_folder_change(const created_folder& folder)
{
    // For a folder without a code, sql_nono is still listed, with a null QString.
    return change_of({ .key = folder.name,
                       .values = { { u"sql_id"_s, folder.name },
                                   { u"parenid"_s, folder.parent },
                                   { u"sql_qx"_s, folder_kind_text() },
                                   { u"sql_nono"_s, folder.code.value_or(QString()) } } },
                     folder.renumbered);
}

data_change moved_task_menu_change(const QString& name)
{
    // The sibling it swapped codes with is found by the command inside the database only.
    return change_of({ .key = name }, true);
}

data_change rights_change(const QString& name, const QString& rights)
{
    return change_of({ .key = name, .values = { { u"sql_qx_nr"_s, rights } } });
}

data_change restored_entry_change(const QString& name, const QString& parent, const QString& kind)
{
    // The kind alone decides other_rows, so a restored folder sets it even when it is no task
    // menu.
    return change_of(
      { .key = name, .values = { { u"sql_id"_s, name }, { u"parenid"_s, parent }, { u"sql_qx"_s, kind } } },
      is_folder(kind));
}

} // namespace zr
