/*
 * Decides names, dialog results, codes and pastes from the values passed in, without touching the
 * database. The create_*_result functions pack a dialog's answer into one string and the split
 * functions take it apart again, so each pair must agree on its layout. Positions in those strings
 * come from the gbk functions and count from 1, with 0 for a separator that is not there.
 */
#include "catalogue/logic/commands/command_rules.h"

#include "catalogue/logic/catalogue_names.h"
#include "platform/core/gbk.h"

using namespace Qt::StringLiterals;

namespace zr {

namespace {

constexpr long long rights_flags = 10;

} // namespace

bool fits_name_column(const QString& name)
{
    return gbk::length(name) <= name_column_bytes;
}

// A typed suffix equal to the old one is removed before it is added back, so it is not doubled:
// for an entry ending in .查询设计, both B and B.查询设计 give B.查询设计.
QString renamed_name(const QString& old_name, bool folder, const QString& typed)
{
    if (folder)
        return typed;
    const QString suffix = kind_suffix(old_name);
    QString bare = typed;
    if (kind_suffix(typed) == suffix)
        bare.chop(suffix.size());
    return bare + suffix;
}

// Chooses the tables rename_writes() updates: these two suffixes lead to `sql_stru` and `sql_all`,
// other names to the three query tables.
bool design_in_stru_and_all(const QString& name)
{
    const QString suffix = kind_suffix(name);
    return suffix == u".查询设计"_s || suffix == u".决策设计"_s;
}

QString stored_folder_name(const QString& id, const QString& system_name)
{
    return id == system_name ? root_sql_id() : id;
}

bool is_blank_name(const QString& name)
{
    for (QChar c : name)
        if (c != u' ')
            return false;
    return true;
}

namespace {

// Unlike is_blank_name(), this also counts the full-width space U+3000 as blank. An empty base is
// blank too.
bool is_blank_base(const QString& base)
{
    for (QChar c : base)
        if (c != u' ' && c != QChar(0x3000))
            return false;
    return true;
}

bool has_control_character(const QString& name)
{
    for (QChar c : name)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f))
            return true;
    return false;
}

} // namespace

std::optional<QString> refused_name(const QString& name, const QString& base, const QString& organisation_name)
{
    if (is_blank_base(base))
        return u"名称不能为空，请重新取名！"_s;
    if (has_control_character(name))
        return u"名称中不能有制表符、回车、换行等控制字符，请重新取名！"_s;
    if (name == organisation_name)
        return u"名称不能与目录的根（单位名称）相同，请重新取名！"_s;
    if (name == reserved_system_id())
        return u"SYSTEM是系统保留的名称，请重新取名！"_s;
    return std::nullopt;
}

QString closed_rights()
{
    return u"FFFFFFFFFF"_s;
}

QString task_menu_rights()
{
    return u"TTTTTFFFFF"_s;
}

// No separator stands between rights and name, so rights must be exactly rights_flags long for the
// split to find the name.
QString create_dir_result(const QString& rights, const QString& typed)
{
    return rights + typed + u';';
}

// FFFFFFFFFFabc;note has its semicolon at 14, so the name is 14 - 10 - 1 = 3 long from position
// 11, and note starts at 15. Without a semicolon only the rights are filled.
creation_request split_create_dir_result(const QString& result)
{
    creation_request r;
    r.rights = gbk::left(result, rights_flags);
    const long long p = gbk::pos(result, u";"_s);
    if (p > rights_flags)
        r.name = gbk::mid(result, rights_flags + 1, p - rights_flags - 1);
    if (p > 0)
        r.description = gbk::mid(result, p + 1);
    return r;
}

QString create_m_result(const QString& typed)
{
    return task_menu_rights() + u';' + typed + u';';
}

// Here the first semicolon ends the rights, whatever their length. With one semicolon the rest is
// the name; with none the whole text is the rights.
creation_request split_create_m_result(const QString& result)
{
    creation_request r;
    const long long p1 = gbk::pos(result, u";"_s);
    if (p1 == 0) {
        r.rights = result;
        return r;
    }
    r.rights = gbk::left(result, p1 - 1);
    const long long p2 = gbk::pos(result, u";"_s, p1 + 1);
    if (p2 == 0) {
        r.name = gbk::mid(result, p1 + 1);
        return r;
    }
    r.name = gbk::mid(result, p1 + 1, p2 - p1 - 1);
    r.description = gbk::mid(result, p2 + 1);
    return r;
}

QString catalogue_date_text(const QDate& day)
{
    return u"%1年%2月%3日"_s.arg(day.year(), 4, 10, QChar(u'0'))
      .arg(day.month(), 2, 10, QChar(u'0'))
      .arg(day.day(), 2, 10, QChar(u'0'));
}

QString unnumbered_task_menu_code()
{
    return u"LWMZZ"_s;
}

// Pads to three digits without cutting longer numbers: 7 gives LWM007, 1000 gives LWM1000.
QString task_menu_code(long long k)
{
    return u"LWM"_s + QString::number(k).rightJustified(3, u'0');
}

// Returns 0 for no neighbour: with n = 3, row 3 moves up to 2, but row 1 cannot move up nor row 3
// down.
long move_neighbour(long r, long n, move_direction direction)
{
    if (direction == move_direction::up)
        return (r >= 2 && r <= n) ? r - 1 : 0;
    return (r >= 1 && r < n) ? r + 1 : 0;
}

paste_check check_paste(const paste_request& request, const catalogue_lookup& lookup)
{
    if (is_blank_name(request.copy_name))
        return paste_check::nothing_cut;
    if (!is_folder(request.target_kind))
        return paste_check::not_a_folder;
    if (request.target == request.copy_parent)
        return paste_check::already_there;
    long row = request.target_row;
    QString name = request.target_name;
    // The rebuild breaks every loop of parents in the grid; the bound only guards a grid that was not rebuilt.
    for (long step = 0; step <= lookup.rows; ++step) {
        // Compared before the row is tested, so the target itself and a parent that has no row in
        // the grid are checked as well.
        if (name == request.copy_name)
            return paste_check::inside_cut_entry;
        if (row < 1)
            return paste_check::go_on;
        const QString parent = lookup.parent_of(row);
        if (parent == root_sql_id())
            return paste_check::go_on;
        row = lookup.row_of(parent);
        name = parent;
    }
    return paste_check::go_on;
}

} // namespace zr
