#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

// The rules of the catalogue commands that need neither a window nor a database: names, the creation dialogs'
// result texts, dates and codes of new rows, and the checks that decide whether a paste or a move has anything to do.
namespace zr {

// Width of `sql_id` (and of `parenid`) in bytes of the stored encoding.
inline constexpr long long name_column_bytes = 100;

// Whether name fits into the name column.
bool fits_name_column(const QString& name);

// The name an entry gets when the user types `typed` as its new name. A folder takes the text as it is; a query
// entry keeps its kind suffix (the last 9 bytes of its current name), whether the user typed it or not.
QString renamed_name(const QString& old_name, bool folder, const QString& typed);

// Whether an entry with this name keeps its design in `sql_stru` and `sql_all` (the two known kind suffixes)
// rather than in `sql_type_dmselect`, `sql_type_where` and `sql_type_join`.
bool design_in_stru_and_all(const QString& name);

// The stored name of the folder that a right-clicked item stands for: the root item is labelled with the
// organisation name, but its row is "\root".
QString stored_folder_name(const QString& id, const QString& system_name);

// A name that is empty once its leading and trailing spaces are removed.
bool is_blank_name(const QString& name);

// Why an entry cannot take this name, as the box tells the user; nothing when it may. base: the part the user
// typed (a folder's whole name, a query entry's name without the kind suffix it keeps). Refused: an empty or blank
// base, the organisation name that labels the root item
// (such an entry would stand for the root), the reserved "SYSTEM" (its entry gets no menu, so it could never be
// renamed back), and control characters (tabs, line breaks and the like, which no label shows).
std::optional<QString> refused_name(const QString& name, const QString& base, const QString& organisation_name);

// What the creation dialogs hand back, split into its fields.
struct creation_request
{
    QString rights;
    QString name;
    QString description;
};

// The rights the create-folder dialog is opened with, and the rights of every new task-menu folder.
QString closed_rights();
QString task_menu_rights();

// The folder dialog's result: the ten rights flags, the name as typed and ";".
QString create_dir_result(const QString& rights, const QString& typed);
// Rights are the first 10 bytes, the name runs from byte 11 to the first ";", the description is what follows it.
creation_request split_create_dir_result(const QString& result);

// The task-menu dialog's result: the task-menu rights, ";", the name as typed and ";".
QString create_m_result(const QString& typed);
// Rights up to the first ";", the name up to the next ";", the description after it.
creation_request split_create_m_result(const QString& result);

// Creation date of a new catalogue row: "2003年05月07日".
QString catalogue_date_text(const QDate& day);

// The placeholder code of a new task-menu folder, sorting after every numbered sibling until the renumbering.
QString unnumbered_task_menu_code();
// The code of the task-menu folder at zero-based position k in tree order: "LWM000", "LWM001", ... "LWM1000".
QString task_menu_code(long long k);

enum class move_direction { up, down };

// The sibling row a task-menu folder at row r of n exchanges its code with; 0 when it cannot move that way
// (not among the rows, first for up, last for down).
long move_neighbour(long r, long n, move_direction direction);

// Why a paste ends before it touches the database, or that it may go on.
enum class paste_check { go_on, nothing_cut, not_a_folder, already_there, inside_cut_entry };

struct paste_request
{
    QString copy_name;
    QString copy_parent;
    QString target;      // the target's stored name
    QString target_name; // the target item's label, where the containment walk starts
    QString target_kind;
    long target_row = 0;
};

// Row lookups on the catalogue grid as the last rebuild left it.
struct catalogue_lookup
{
    long rows = 0;
    std::function<long(const QString& name)> row_of; // 0 when no row has the name
    std::function<QString(long row)> parent_of;
};

// The checks a paste makes before it connects. The containment walk follows the target's parents up to the root;
// a parent that no row has ends the walk, and then the target cannot lie inside the cut entry.
paste_check check_paste(const paste_request& request, const catalogue_lookup& lookup);

} // namespace zr
