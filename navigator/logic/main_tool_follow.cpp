#include "navigator/logic/main_tool_follow.h"

#include "navigator/logic/d_main_tool.h"

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// Whether values written to a row the navigator did not show may put it among d_main_tool's rows (sql_qx =
// '文件夹' and sql_nono like 'L%'). A column the change did not set kept its value, which left the row out before.
bool may_become_shown(const std::map<QString, QString>& values)
{
    const auto kind = values.find(u"sql_qx"_s);
    const auto code = values.find(u"sql_nono"_s);
    if (kind == values.end() && code == values.end())
        return false;
    if (kind != values.end() && kind->second != main_tool_folder_kind())
        return false;
    // LIKE ignores the case of Latin letters on some databases: a lower-case code may be read too.
    return code == values.end() || code->second.startsWith(u'L', Qt::CaseInsensitive);
}

} // namespace

bool main_tool_table_changed(const data_change& change)
{
    return change.table.compare(main_tool_table(), Qt::CaseInsensitive) == 0;
}

bool main_tool_change_touches(const data_change& change, const main_tool_shown_fn& shown)
{
    if (!main_tool_table_changed(change))
        return false;
    if (change.other_rows)
        return true;
    for (const changed_row& row : change.rows) {
        if (shown(row.key) || (!row.key_before.isNull() && shown(row.key_before)))
            return true;
        if (!row.removed && may_become_shown(row.values))
            return true;
    }
    return false;
}

main_tool_tree_place renamed_place(main_tool_tree_place place, const data_change& change)
{
    for (const changed_row& row : change.rows) {
        if (row.key_before.isNull())
            continue;
        for (QStringList* keys : { &place.current_chain, &place.closed })
            for (QString& key : *keys)
                if (key == row.key_before)
                    key = row.key;
    }
    return place;
}

QString main_tool_current_after(const QStringList& current_chain, const main_tool_shown_fn& shown)
{
    for (const QString& key : current_chain)
        if (shown(key))
            return key;
    return QString();
}

} // namespace zr
