#include "catalogue/logic/catalogue_names.h"

#include "platform/core/gbk.h"

using namespace Qt::StringLiterals;

namespace zr {

QString root_sql_id()
{
    return u"\\root"_s;
}

QString reserved_system_id()
{
    return u"SYSTEM"_s;
}

QString folder_kind_text()
{
    return u"文件夹"_s;
}

bool is_folder(const QString& kind)
{
    static const QString folder = folder_kind_text();
    return kind == folder;
}

bool is_task_menu_code(const QString& code)
{
    // "LWM" is ASCII and a GBK lead byte is never ASCII, so the first three bytes are "LWM" exactly when the first
    // three characters are.
    return code.startsWith(u"LWM"_s, Qt::CaseSensitive);
}

QString kind_suffix(const QString& name)
{
    return gbk::right(name, 9);
}

QString satellite_pattern(dialect d, const QString& name)
{
    return like_literal(d, name) + u".___"_s;
}

} // namespace zr
