/*
 * Keeps one fixed table of the catalogue's commands and finds a command's row by using its enum
 * value as the index, so no search is made.
 */
#include "catalogue/logic/catalogue_commands.h"

using namespace Qt::StringLiterals;

namespace zr {

const std::vector<catalogue_command_names>& catalogue_commands()
{
    using c = catalogue_command;
    using v = logged_values;
    // Built on the first call and kept until the program ends, so the references both functions
    // return stay valid.
    static const std::vector<catalogue_command_names> list = {
        { c::rename, u"m_m"_s, u"重命名(&M)"_s, u"rename"_s, u"重命名"_s, u"名称"_s, v::both },
        { c::rights, u"m_r"_s, u"更改权限(&R)"_s, u"rights"_s, u"修改权限"_s, u"权限"_s, v::both },
        { c::remove, u"m_d"_s, u"删除(&D)"_s, u"delete"_s, u"删除"_s, u"原上级目录"_s, v::before_only },
        { c::cut, u"m_t"_s, u"剪切(&T)"_s, u"cut"_s, {}, {}, v::both },
        { c::paste, u"m_p"_s, u"粘贴(&P)"_s, u"paste"_s, u"粘贴"_s, u"上级目录"_s, v::both },
        { c::create_dir,
          u"m_f"_s,
          u"创建决策夹(&F)"_s,
          u"create_dir"_s,
          u"创建决策夹"_s,
          u"上级目录"_s,
          v::after_only },
        { c::create_menu,
          u"m_c"_s,
          u"创建任务菜单(&C)"_s,
          u"create_menu"_s,
          u"创建任务菜单"_s,
          u"上级目录"_s,
          v::after_only },
        { c::move_up, u"m_u"_s, u"任务菜单上提(&U)"_s, u"move_up"_s, u"上移"_s, u"次序"_s, v::both },
        { c::move_down, u"m_o"_s, u"任务菜单下降(&O)"_s, u"move_down"_s, u"下移"_s, u"次序"_s, v::both },
        { c::restore, {}, {}, u"restore"_s, u"还原"_s, u"上级目录"_s, v::after_only },
        { c::empty, {}, {}, u"empty"_s, u"清空"_s, {}, v::emptied },
        { c::undo, u"m_z"_s, u"撤销(&Z)"_s, u"undo"_s, u"撤销"_s, {}, v::both },
    };
    return list;
}

const catalogue_command_names& names_of(catalogue_command c)
{
    // Holds only while the table's rows stand in the enum's order: move_up has the value 7 and
    // takes the eighth row. A row added or moved in one place but not the other would give a
    // command another one's names.
    return catalogue_commands()[static_cast<size_t>(c)];
}

} // namespace zr
